// The SVG check: every sprite of the game passes; broken and oversized files are refused with a
// reason, at once.
#include "platform/render/svg_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each file is checked with its path in the failure message, so one run names every sprite that is
// refused.
TEST(SvgCheck, EveryGameSpritePassesWithItsOwnSize) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(COOPRAID_CONTENT_DIR) + "/sprites")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path());
        std::stringstream s;
        s << in.rdbuf();
        SvgInfo info;
        std::string why;
        EXPECT_TRUE(CheckSvg(s.str(), info, why)) << e.path() << ": " << why;
        EXPECT_GT(info.width, 0);
        ++n;
    }
    // Without a lower bound, a folder holding no SVG files would pass.
    EXPECT_GT(n, 100);
    SvgInfo info;
    std::string why;
    // The width and height attributes win over the view box: 120 by 80, not 12 by 8.
    ASSERT_TRUE(CheckSvg(R"(<svg width="120" height="80" viewBox="0 0 12 8"><path d="M0 0L1 1"/></svg>)", info, why));
    EXPECT_EQ(info.width, 120);
    EXPECT_EQ(info.height, 80);
    // With no width or height the size comes from the view box, whose numbers may be separated by
    // commas. The XML declaration and the comment before the root are skipped.
    ASSERT_TRUE(CheckSvg(R"(<?xml version="1.0"?><!-- x --><svg viewBox="0,0,300,100"></svg>)", info, why));
    EXPECT_EQ(info.width, 300);
}

TEST(SvgCheck, BrokenAndOversizedFilesAreRefused) {
    // Builds a path of 30,000 steps with 60,000 numbers. At about 150,000 bytes it is under half
    // of the 307,200 in the last case, so it is refused for its numbers and not for its size.
    std::string points = "<svg width=\"10\" height=\"10\"><path d=\"";
    for (int i = 0; i < 30000; ++i) points += "L1 2 ";
    points += "\"/></svg>";
    // The reason is only a part of the expected message, so the wording around it may change.
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {"", "no <svg>"},
        {"garbage", "outside"},
        {"<svg width=\"10\" height=\"10\"><g></svg>", "closes nothing"},
        {"<svg width=\"10\" height=\"10\"><path d=\"M0 0/></svg>", "never closed"},
        {"<svg width=\"10\" height=\"10\"><path d=M0/></svg>", "not quoted"},
        {"<svg width=\"10\"", "unclosed"},
        {"<html></html>", "not <svg>"},
        {"<svg viewBox=\"0 0 1000000000 10\"></svg>", "view box"},
        {"<svg viewBox=\"0 0 nan 10\"></svg>", "view box"},
        {"<svg viewBox=\"0 0 10\"></svg>", "four numbers"},
        {"<svg width=\"1e9\" height=\"10\"></svg>", "beyond"},
        {"<svg width=\"10\" height=\"555000154279468449025951\"></svg>", "beyond"},  // a fuzz finding
        {"<svg width=\"10\" height=\"10\"></svg><svg></svg>", "second root"},
        {points, "numbers"},
        {std::string(300 * 1024, ' '), "bytes"},
    };
    for (const Case& c : cases) {
        SvgInfo info;
        std::string why;
        // The clock runs over the check and both expectations; a refusal has to come within 100
        // ms, even for the largest inputs.
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(CheckSvg(c.text, info, why)) << c.text.substr(0, 60);
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.text.substr(0, 60) << " -> " << why;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
    }
}

}  // namespace
