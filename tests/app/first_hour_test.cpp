// The first hour of a new player, headless through the real buttons, as `coopraid first-hour`
// plays it: every tutorial in the order the game offers it, ten normal stages and the first
// special one, all eight flags saved, and a picture of every step.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/first_hour.h"
#include "data/Enums.h"
#include "services/TutorialSystem_Manager.h"
#include "support/temp_dir.h"

TEST(FirstHour, ANewPlayerFollowsEveryTutorialClearsTheFirstStagesAndEndsWithEveryFlagSaved) {
    TempDir dir;
    FirstHourOptions opt;
    opt.lang = "ko";
    opt.seed = 1;
    opt.shotsDir = dir.path().string();
    FirstHourResult r = PlayFirstHour(opt);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.normalCleared, 10);
    EXPECT_EQ(r.specialCleared, 1);
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(r.flagsSaved[static_cast<std::size_t>(k)]) << ToName(static_cast<TutorialType>(k));
    // The order the game offers them: the lobby's, the battle's, the result's, the party's from
    // the lobby, the feeding room's from the party room, then the hero and trophy rooms', and the
    // special battle's last; each step shown once, in order.
    const TutorialType order[] = {TutorialType::FirstTutorial, TutorialType::ControlGuide, TutorialType::BattleClear,
                                  TutorialType::PartySetting,  TutorialType::Feeding,      TutorialType::Skill,
                                  TutorialType::Museum,        TutorialType::SpecialBattle};
    std::vector<std::string> expected;
    for (TutorialType t : order)
        for (int s = 0; s < TutorialSystem_Manager::CompletesAt(t); ++s) expected.push_back(std::string(ToName(t)) + " " + std::to_string(s));
    EXPECT_EQ(r.tutorialSteps, expected);
    ASSERT_EQ(r.shots.size(), expected.size());
    for (const std::string& f : r.shots) EXPECT_GT(std::filesystem::file_size(f), 10000u) << f;
}
