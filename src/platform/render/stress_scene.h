// A debug scene for measuring frames: a camera over a battlefield of `count` characters walking
// back and forth (each a "Pivot"/"Image" tree with a shadow, sorted by depth like the battle's
// characters), drifting clouds, and a battle-like canvas of buttons, gauges and texts.
// Used by `coopraid shot --screen stress`.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Engine;

void BuildStressScene(Engine& engine, const std::vector<std::string>& spriteNames, int count, std::uint64_t seed);
