/*
 * Checks that the text and number forms of the enumerations agree and stay fixed. The macros turn
 * the member lists behind the enumerations into one loop per type, which sends each member through
 * ToName and back through ParseEnum, so a member added to those lists is tested with no edit here.
 * The other tests settle which text ParseEnum accepts and which numbers must not move.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/Enums.h"

namespace {

// Every member of every enumeration, from the same lists the enums are made of.
template <class E>
struct Members {
    std::vector<std::pair<E, const char*>> list;
};

#define COOPRAID_TEST_MEMBER(name, value) list.emplace_back(E::name, #name);
// The braces give each type its own E and list, so the expansions can follow one another in a
// single test body. COOPRAID_TEST_MEMBER relies on these two local names.
#define COOPRAID_TEST_ROUNDTRIP(Type)                                              \
    {                                                                              \
        using E = Type;                                                            \
        std::vector<std::pair<E, const char*>> list;                               \
        COOPRAID_ENUM_##Type(COOPRAID_TEST_MEMBER) for (const auto& [value, name] : list) { \
            EXPECT_STREQ(ToName(value), name) << #Type;                            \
            E parsed{};                                                            \
            EXPECT_TRUE(ParseEnum(name, parsed)) << #Type << "." << name;          \
            EXPECT_EQ(parsed, value) << #Type << "." << name;                      \
        }                                                                          \
    }

}  // namespace

TEST(Enums, EveryMemberNameRoundTrips) { COOPRAID_ALL_ENUMS(COOPRAID_TEST_ROUNDTRIP) }

TEST(Enums, ParsingIgnoresLetterCaseAndRejectsOtherText) {
    LobbyState s = LobbyState::None;
    EXPECT_TRUE(ParseEnum("feedingroom", s));
    EXPECT_EQ(s, LobbyState::FeedingRoom);
    EXPECT_TRUE(ParseEnum("MAINLOBBY", s));
    EXPECT_EQ(s, LobbyState::MainLobby);
    // The match is on the whole name, with letter case as the only freedom: a space, a number or a
    // longer name sharing the prefix fails.
    for (const char* bad : {"", "Main Lobby", "MainLobby ", "7", "MainLobbyX"}) {
        // Reset for each text to a member none of them names, so that a value changed by a failed
        // parse shows.
        s = LobbyState::StoreRoom;
        EXPECT_FALSE(ParseEnum(bad, s)) << bad;
        EXPECT_EQ(s, LobbyState::StoreRoom) << "a failed parse leaves the value alone";
    }
}

TEST(Enums, ValuesThatAreSavedOrIndexArraysAreFixed) {
    // The save store and the array indices depend on these numbers.
    EXPECT_EQ(ToValue(TrophyType::Random), -2);
    EXPECT_EQ(ToValue(TrophyType::UpgradeExp), 15);
    EXPECT_EQ(ToValue(MoveDir::None), 0);
    EXPECT_EQ(ToValue(FoodState::Inventory), -1);
    EXPECT_EQ(ToValue(CardBgType::Wealth), 0);
    EXPECT_EQ(ToValue(StoreState::Gold), 1);
    EXPECT_EQ(ToValue(SoundType::SFX_weapon_magicboy), 31);
    EXPECT_EQ(ToValue(LanguageType::English), 1);
    EXPECT_STREQ(ToName(static_cast<DrinkType>(9)), "") << "a value without a member has no name";
}
