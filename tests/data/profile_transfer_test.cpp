// Profile export and import: a round trip through the file gives the same profile, a damaged or
// edited file is refused with a reason and changes nothing, and saves of earlier layouts open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileTransfer.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Needs a running game: the shape of the table comes from the catalogue that DataBase_Manager
// holds, so a GameFixture must be alive when this is called.
std::vector<ProfileKey> Table() { return ProfileKeyTable(ProfileShape::Of(DataBase_Manager::Instance->content())); }

std::string Export(const SettingsStore& store) {
    ProfileValues values;
    std::string why;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(profile_transfer::Read(store, Table(), values, why)) << why;
    return profile_transfer::ToJson(values, Table());
}

// A file edited by hand and given a fresh checksum, as a determined editor would.
std::string Resealed(json doc) {
    // The checksum covers the document without its own field, in the compact form dump() gives, so
    // the field has to go before the sum is taken. The returned text is indented, which does not
    // alter the content that was summed.
    doc.erase("checksum");
    // Eight hex digits and the terminating zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", profile_transfer::Crc32(doc.dump()));
    doc["checksum"] = hex;
    return doc.dump(1);
}

TEST(ProfileTransfer, TheChecksumIsTheStandardCrc32) {
    EXPECT_EQ(profile_transfer::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(profile_transfer::Crc32(""), 0u);
}

TEST(ProfileTransfer, ARoundTripGivesTheSameProfileOnAnotherDevice) {
    TempDir from, to;
    std::string file;
    {
        GameFixture game(from);
        ASSERT_TRUE(game.built()) << game.error();
        Player_Data& p = *Player_Data::Instance;
        p.AddWealth_Func(WealthType::Gold, 4321);
        p.SetStageID_Func(BattleType::Normal, 7);
        p.SetStageID_Func(BattleType::Special, 2);
        p.JoinParty_Func(1, 1);
        p.AddTrophy_Func(3, true);
        p.AddDrink_Func(2, 5);
        p.AddFood_Func(6, 1);
        p.SetUnitLevel_Func(p.playerUnitDataArr[1], 9, false);
        p.SetUnitFoodLevel_Func(p.playerUnitDataArr[1], 2, 4, false);
        SaveSystem_Manager::Instance->SaveData_Func(SaveType::Player_SFX, false);
        SaveSystem_Manager::Instance->SaveData_Func(SaveType::Tutorial_Feeding, true);
        SaveSystem_Manager::Instance->SaveDataStageFailCount(3);
        file = Export(game.store());
    }
    {
        GameFixture fresh(to);  // the other device has a profile of its own, which the import replaces
        ProfileValues values;
        std::string why;
        ASSERT_TRUE(profile_transfer::FromJson(file, Table(), values, why)) << why;
        // Writes to the store, not to the Player_Data already in memory; closing this game and
        // starting another on the same directory is what loads the imported values.
        ASSERT_TRUE(profile_transfer::Write(fresh.store(), Table(), values, why)) << why;
    }
    LogCapture log;
    GameFixture game(to);
    const Player_Data& p = *Player_Data::Instance;
    // 1000 from the new profile plus 4321 gained, 5321 in all; the second device's own 1000 is
    // replaced, not added.
    EXPECT_EQ(p.goldValue, 1000 + 4321);
    EXPECT_EQ(p.stageID_Normal(), 7);
    EXPECT_EQ(p.stageID_Special(), 2);
    EXPECT_EQ(p.partyUnitIdArr[1], 1);
    EXPECT_EQ(p.GetTrophyNum_Func(3), 1);
    EXPECT_EQ(p.GetDrinkNum_Func(2), 5);
    EXPECT_EQ(p.inventoryFoodDataArr[6].count, 1);
    EXPECT_EQ(p.playerUnitDataArr[1].unitLevel, 9);
    EXPECT_EQ(p.playerUnitDataArr[1].unitFood2Level, 4);
    EXPECT_FALSE(p.isSfxOn);
    EXPECT_TRUE(p.isTutorial_Feeding);
    EXPECT_EQ(SaveSystem_Manager::Instance->LoadDataStageFailCount(), 3);
    EXPECT_EQ(SaveSystem_Manager::Instance->LayoutVersion_Func(), kSaveVersion);
    EXPECT_EQ(Export(game.store()), file);  // and the file made there is the same, byte for byte
    // front() is evaluated only when the check fails, and then the list has at least one line, so
    // an empty list is not touched.
    EXPECT_TRUE(log.Bugs().empty()) << log.Bugs().front();
}

TEST(ProfileTransfer, ABadFileIsRefusedWithItsReasonAndTheSaveStaysAsItWas) {
    TempDir dir;
    GameFixture game(dir);
    ASSERT_TRUE(game.built()) << game.error();
    Player_Data::Instance->AddWealth_Func(WealthType::Gold, 55);
    const std::string before = Export(game.store());
    const json good = json::parse(before);

    struct Case {
        const char* what;
        std::string text;
        const char* reason;  // a fragment of the message
    };
    // Changes a copy of the good file and renews its checksum, so the refusal has to come from the
    // rule the row is about and not from the checksum.
    auto edited = [&](auto change) {
        json d = good;
        change(d);
        return Resealed(d);
    };
    std::string tampered = before;
    // The gold is 1000 + 55, and the text searched for is 19 characters long, as is its
    // replacement. Here the old checksum stays.
    tampered.replace(tampered.find("\"Wealth_Gold\": 1055"), 19, "\"Wealth_Gold\": 9055");
    // Some rows lean on the new profile: unit 0 already stands in slot 0, so putting it in slot 3
    // makes the duplicate. The gold past 32 bits is 2^32, which cut down to 32 bits would be 0 and
    // pass as a valid amount. The oversized text is one byte over the limit.
    const Case cases[] = {
        {"a figure changed, checksum kept", tampered, "checksum does not match"},
        {"no checksum", [&] { json d = good; d.erase("checksum"); return d.dump(); }(), "checksum"},
        {"gold below 0", edited([](json& d) { d["profile"]["Wealth_Gold"] = -1; }), "Wealth_Gold: -1 is outside 0.."},
        {"gold past 32 bits", edited([](json& d) { d["profile"]["Wealth_Gold"] = 4294967296LL; }), "Wealth_Gold"},
        {"hero level 0", edited([](json& d) { d["profile"]["Hero_Level"] = 0; }), "Hero_Level: 0 is outside 1.."},
        {"food level 3 past its cap", edited([](json& d) { d["profile"]["2unitFood3Level"] = 12; }), "2unitFood3Level"},
        {"a unit that does not exist", edited([](json& d) { d["profile"]["Party_Member_2_UnitID"] = 15; }),
         "Party_Member_2_UnitID: 15"},
        {"a unit in two slots", edited([](json& d) { d["profile"]["Party_Member_3_UnitID"] = 0; }),
         "unit 0 stands in party slots 0 and 3"},
        {"a skill of another grade", edited([](json& d) { d["profile"]["Skill_1_SkillID"] = 4; }),
         "skill 4 is not of grade 1"},
        {"a trophy past its limit", edited([](json& d) { d["profile"]["Trophy_0_HaveNum"] = 1'000'000; }),
         "Trophy_0_HaveNum"},
        {"a fraction", edited([](json& d) { d["profile"]["Wealth_Mineral"] = 2.5; }), "must be a whole number"},
        {"a flag as text", edited([](json& d) { d["profile"]["Player_BGM"] = "T"; }), "must be true or false"},
        {"a missing key", edited([](json& d) { d["profile"].erase("Stage_Normal"); }), "Stage_Normal is missing"},
        {"an unknown key", edited([](json& d) { d["profile"]["Wealth_Diamond"] = 1; }), "unknown key Wealth_Diamond"},
        {"a newer layout", edited([](json& d) { d["saveVersion"] = kSaveVersion + 1; }), "saveVersion"},
        {"another format", edited([](json& d) { d["format"] = "other"; }), "not a profile export"},
        {"not JSON", "{\"format\": ", "not JSON"},
        {"too big", std::string(profile_transfer::kMaxFileBytes + 1, ' '), "bytes"},
    };
    for (const Case& c : cases) {
        ProfileValues values;
        std::string why;
        EXPECT_FALSE(profile_transfer::FromJson(c.text, Table(), values, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        // A refusal leaves no partly filled result, even though the rest of the file may be good.
        EXPECT_TRUE(values.empty()) << c.what;
    }
    EXPECT_EQ(Export(game.store()), before);

    // Re-indented, the same file is still good: the checksum covers the content, not the layout.
    ProfileValues values;
    std::string why;
    EXPECT_TRUE(profile_transfer::FromJson(good.dump(), Table(), values, why)) << why;
}

TEST(ProfileTransfer, AnExportRefusesAStoreWithoutAProfileOrWithValuesTheGameNeverWrites) {
    TempDir dir;
    auto store = SettingsStore::Open(dir.path());
    GameFixture game(dir);  // a catalogue for the table; its own store is another connection
    ProfileValues values;
    std::string why;
    // The wipe comes after the game has started, because the start writes a profile into the same
    // directory.
    store->DeleteAll();
    EXPECT_FALSE(profile_transfer::Read(*store, Table(), values, why));
    EXPECT_NE(why.find("no profile"), std::string::npos) << why;

    // DeleteAll has left the store empty, so this start is a first run again and gives a complete
    // profile to spoil.
    game.Restart();  // a fresh profile
    store = SettingsStore::Open(dir.path());
    store->SetInt("Stage_Normal", -4);
    // Text is refused here even though it reads as a valid level; the export wants the stored type
    // to be right.
    store->SetString("Hero_Level", "7");
    EXPECT_FALSE(profile_transfer::Read(*store, Table(), values, why));
    // Both problems are found in one message, so Read gathers them instead of stopping at the
    // first.
    EXPECT_NE(why.find("Stage_Normal: -4 is outside"), std::string::npos) << why;
    EXPECT_NE(why.find("Hero_Level is not an integer"), std::string::npos) << why;
}

// Stores written by earlier versions of the game, kept as they were made. v1: the layout before
// the version key, made by `coopraid sim --battles 3 --seed 5 --skills` (three stages cleared).
TEST(SaveLayout, AStoreOfEachEarlierVersionOpensWithItsProgressAndIsBroughtUpToDate) {
    struct Kept {
        const char* dir;
        int gold, minerals, stage;
    } kept[] = {{"v1", 11146, 50, 3}};
    for (const Kept& k : kept) {
        TempDir dir;
        // Works on a copy, since opening the store upgrades it and the kept one has to remain in
        // its old layout.
        fs::copy_file(fs::path(COOPRAID_TESTS_DIR) / "data/saves" / k.dir / "settings.db", dir.path() / "settings.db");
        LogCapture log;
        {
            GameFixture game(dir);
            ASSERT_TRUE(game.built()) << game.error();
            const Player_Data& p = *Player_Data::Instance;
            EXPECT_EQ(p.goldValue, k.gold) << k.dir;
            EXPECT_EQ(p.mineralValue, k.minerals) << k.dir;
            EXPECT_EQ(p.stageID_Normal(), k.stage) << k.dir;
            EXPECT_EQ(game.store().GetInt(kSaveVersionKey), kSaveVersion) << k.dir;
            EXPECT_TRUE(log.Contains("brought the save from layout version")) << k.dir;
            // The returned text is not used; the check is the EXPECT inside Export, which fails if
            // Read refuses a value.
            Export(game.store());  // every value is one the game writes
        }
        EXPECT_TRUE(log.Bugs().empty()) << k.dir << ": " << log.Bugs().front();
        // Opened again, it is already up to date.
        log.Clear();
        GameFixture again(dir);
        EXPECT_FALSE(log.Contains("brought the save")) << k.dir;
        EXPECT_EQ(Player_Data::Instance->goldValue, k.gold) << k.dir;
    }
}

TEST(SaveLayout, AStoreOfANewerVersionIsReadAndKeepsItsMark) {
    TempDir dir;
    { GameFixture game(dir); }
    {
        auto store = SettingsStore::Open(dir.path());
        store->SetInt(kSaveVersionKey, kSaveVersion + 1);
        // 777 is not the starting 1000, so finding it again shows that the profile was read and
        // not replaced by a new one.
        store->SetInt("Wealth_Gold", 777);
    }
    LogCapture log;
    GameFixture game(dir);
    EXPECT_EQ(Player_Data::Instance->goldValue, 777);
    EXPECT_TRUE(log.Contains("layout version " + std::to_string(kSaveVersion + 1)));
    // Lowering the mark would present a newer layout as the current one.
    EXPECT_EQ(game.store().GetInt(kSaveVersionKey), kSaveVersion + 1);
}

}  // namespace
