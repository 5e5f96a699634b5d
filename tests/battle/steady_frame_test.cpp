// A running battle allocates nothing once it is warm: characters fight, die and are replaced
// from the pool, sounds play, and no frame calls operator new. Small, real and crowded fields.
#include <gtest/gtest.h>

#include <string>

#include "support/alloc_count.h"
#include "support/character_field.h"

namespace {

struct FieldCase {
    int characters;
    bool oneFront;
};

class SteadyFrame : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SteadyFrame, NoFrameAllocatesOnceTheBattleIsWarm) {
    const FieldCase c = GetParam();
    std::unique_ptr<CharacterField> field;
    {
        LogCapture quiet;
        field = std::make_unique<CharacterField>(c.characters, c.oneFront);
    }
    ASSERT_TRUE(field->ok());
    LogCapture log;
    constexpr int kFps = CharacterField::kFramesPerSecond;
    for (int f = 0; f < 30 * kFps; ++f) field->Frame();  // warm-up: pools and lists reach their size
    const int replacedBefore = field->replaced();
    std::string allocating;
    std::size_t total = 0;
    for (int f = 0; f < 20 * kFps; ++f) {
        const std::size_t before = AllocCount::Now();
        field->Frame();
        const std::size_t n = AllocCount::Now() - before;
        total += n;
        if (n && allocating.size() < 200) allocating += " frame " + std::to_string(f) + ": " + std::to_string(n) + ";";
    }
    EXPECT_EQ(total, 0u) << "allocating frames:" << allocating;
    EXPECT_GT(field->replaced(), replacedBefore) << "characters died and came back from the pool meanwhile";
    EXPECT_TRUE(log.Bugs().empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, SteadyFrame,
                         ::testing::Values(FieldCase{40, false}, FieldCase{400, false}, FieldCase{800, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.characters) +
                                    (info.param.oneFront ? "OnOneFront" : "InLanes");
                         });

}  // namespace
