// The command line: play in a window, or run headless (--headless --frames N).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"

int main(int argc, char** argv) { return RunApp(argc, argv); }
