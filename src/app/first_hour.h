// `coopraid first-hour`: a new player's first hour, headless and through the real buttons (the
// same taps, holds and drags a script makes). It follows every tutorial as the game offers it,
// plays the first ten normal stages and the first special stage, spends its rewards as the
// tutorials teach (fills the party, feeds, levels, chooses and levels skills) and ends with the
// eight tutorial flags saved. With a shot folder it writes a picture of every tutorial step.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct FirstHourOptions {
    std::string lang = "ko";
    std::string shotsDir;      // "" = no pictures; else <dir>/<lang>-NN-<Tutorial>-<step>.png
    std::string contentDir;
    std::uint64_t seed = 1;
    int normalStages = 10;
    int specialStages = 1;
    bool echo = false;         // print every step as a script would
};

struct FirstHourResult {
    bool ok = false;
    std::string error;                   // what could not be done, with the last steps
    int normalCleared = 0, specialCleared = 0, battles = 0;
    std::array<bool, 8> flagsSaved{};    // by TutorialType value, read back from the store
    std::vector<std::string> tutorialSteps;  // "FirstTutorial 0" ... in the order shown
    std::vector<std::string> shots;
    double gameSeconds = 0;
};

FirstHourResult PlayFirstHour(const FirstHourOptions& options);
// The command: one language (--lang) or, without it, Korean then English. Exit 0 when every run
// ends with all eight flags saved.
int RunFirstHour(const std::vector<std::string>& args);
