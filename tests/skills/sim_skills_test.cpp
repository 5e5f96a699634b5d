// `coopraid sim --skills`: the bot taps every ready skill button and the line counts the uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {

nlohmann::json SimLine(const std::string& args) {
    std::string command = std::string(COOPRAID_BIN) + " sim " + args + " 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string text;
    char buffer[8192];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
    return nlohmann::json::parse(text.substr(0, text.find('\n')), nullptr, false);
}

TEST(SimSkills, TheBotUsesTheSkillsOfEveryFilledGradeOnlyWhenAsked) {
    // Stage 30: the new profile's first-grade skill, and the second grade filled with the first
    // skill that stage has unlocked; the higher grades unlock later and stay empty.
    nlohmann::json with = SimLine("--stage 30 --seed 5 --skills --max-seconds 120");
    ASSERT_TRUE(with.is_object());
    ASSERT_TRUE(with.contains("skillUses"));
    ASSERT_EQ(with["skillUses"].size(), 2u) << with["skillUses"];
    for (const auto& [name, uses] : with["skillUses"].items()) EXPECT_GT(uses.get<int>(), 0) << name;

    nlohmann::json without = SimLine("--stage 30 --seed 5 --max-seconds 120");
    ASSERT_TRUE(without.is_object());
    EXPECT_FALSE(without.contains("skillUses"));
}

}  // namespace
