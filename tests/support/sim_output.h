// What `coopraid sim` prints for a stage played with skills, its log kept quiet.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/sim.h"
#include "platform/log.h"

inline std::string SimOutput(int stage, int seed, int battles) {
    SimOptions o;
    o.stage = stage;
    o.seed = seed;
    o.battles = battles;
    o.skills = true;
    LogCapture quiet;
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunSim(o), 0);
    return testing::internal::GetCapturedStdout();
}
