// The authored files the game needs beside its data files, read and checked once at start-up with
// the data: the animators (read into the library the templates are built with), every sprite that
// the data and the animators name, and one sound recipe for every SoundType. Nothing of this is
// left to fail quietly in play: the first problem stops start-up as one line
// "<file>: <field or element>: <what>".
#pragma once
#include <string>

class AnimatorLibrary;

bool LoadAuthoredFiles(const std::string& contentDir, AnimatorLibrary& animators, std::string& error);
