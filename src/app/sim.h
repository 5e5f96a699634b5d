// `coopraid sim`: battles run headless with a simple bot hero, one JSON summary line per battle.
// The same arguments give the same lines, byte for byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SimOptions {
    std::string type = "normal";  // normal | special
    int stage = -1;               // -1: the profile's next
    int battles = 1;
    std::uint64_t seed = 1;
    float maxSeconds = 600;
    std::string dataDir;          // "" = a fresh profile in a temporary folder
    std::string contentDir;
    std::string lang;             // "" = English, the summary's language
    bool skills = false;
};

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);
int RunSim(const SimOptions& options);
