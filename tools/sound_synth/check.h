// The checker behind `coopraid_sound_synth --check`: reads the written files back as the game
// would and reports every clip that is missing, unreadable, silent, clipped or of the wrong
// length for what it is (a music loop or a short effect).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace synth {

struct ClipExpectation {
    std::string name;  // file is <name>.wav
    bool music = false;
};

struct CheckLimits {
    double minMusicSeconds = 20;
    double maxMusicSeconds = 40;
    double minEffectSeconds = 0.05;
    double maxEffectSeconds = 1.5;
    double silentBelowDb = -30;  // a peak this low is as good as nothing
    double clippedAboveDb = -0.1;
};

struct ClipReport {
    std::string name;
    double seconds = 0;
    int channels = 0;
    double peakDb = -200;
    std::vector<std::string> problems;
};

std::vector<ClipReport> CheckClips(const std::filesystem::path& dir, const std::vector<ClipExpectation>& expected,
                                   const CheckLimits& limits = {});

}  // namespace synth
