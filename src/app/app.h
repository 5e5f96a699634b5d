#pragma once
int RunApp(int argc, char** argv);
