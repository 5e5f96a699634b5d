/*
 * Checks the content loader from two sides. The authored files must load and keep the counts,
 * order and balance rules that the game's formulas rely on, and a copy damaged in one place must
 * be refused with one line naming the file and field. Tests of the authored content each load it
 * afresh through LoadReal. The damaged cases are table entries, each pairing an edit of a
 * ContentCopy with the message it should cause, and one parameterised test runs them all.
 */
#include <gtest/gtest.h>

#include <set>

#include "ContentFixture.h"
#include "data/ContentLoader.h"
#include "data/SkillBehaviours.h"

namespace {

// Uses EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
// After a failed load the caller therefore still runs, on whatever c holds, with the loader's
// error already reported.
ContentData LoadReal() {
    ContentData c;
    std::string error;
    EXPECT_TRUE(LoadContent(DefaultContentDir(), c, error)) << error;
    return c;
}

}  // namespace

TEST(ContentLoader, AuthoredContentLoadsAndMeetsTheCountsTheGameRelieson) {
    const ContentData c = LoadReal();
    // The counts that guard a fixed index further down use ASSERT, so a short list ends the test
    // before anything reads past its end.
    ASSERT_EQ(c.units.size(), 15u);
    // The id has to equal the position. A unit inserted in the middle of the file shifts all later
    // ids and shows up here.
    for (std::size_t i = 0; i < c.units.size(); ++i) EXPECT_EQ(c.units[i].unitId, static_cast<int>(i));
    // Twelve is the least that makes the ids below valid, the highest being 11. More monsters may
    // be added without touching this test.
    ASSERT_GE(c.monsters.size(), 12u);
    EXPECT_EQ(c.monsters[7].monsterType, MonsterType::Boss);
    // These kinds must not be bosses. Kinds 5, 6, 8 and 9 are not checked here, and kind 7 has its
    // own check above.
    for (int id : {0, 1, 2, 3, 4, 10, 11}) EXPECT_NE(c.monsters[static_cast<std::size_t>(id)].monsterType, MonsterType::Boss);
    EXPECT_EQ(c.foods.size(), 20u);
    ASSERT_EQ(c.trophies.size(), 16u);
    // Trophies carry their enum value as position, so the order in the file has to follow the
    // enum. The drinks below keep the same rule.
    for (std::size_t i = 0; i < c.trophies.size(); ++i) EXPECT_EQ(ToValue(c.trophies[i].effectType), static_cast<int>(i));
    ASSERT_EQ(c.skills.size(), 10u);
    ASSERT_EQ(c.drinks.size(), 4u);
    for (std::size_t i = 0; i < c.drinks.size(); ++i) EXPECT_EQ(ToValue(c.drinks[i].drinkType), static_cast<int>(i));
    EXPECT_EQ(c.storeGoods.size(), 12u);

    // Every name and description exists in both languages.
    auto both = [](const Texts& t) { return !t[0].empty() && !t[1].empty() && t[0] != t[1]; };
    // The helper also wants the two texts to differ, so a text copied from one language to the
    // other without translating it fails as well as an empty one. The streamed name tells which
    // record is at fault.
    for (const auto& u : c.units) EXPECT_TRUE(both(u.charNameArr) && both(u.charDescArr)) << u.templateName;
    for (const auto& m : c.monsters) EXPECT_TRUE(both(m.charNameArr) && both(m.charDescArr)) << m.templateName;
    for (const auto& f : c.foods) EXPECT_TRUE(both(f.nameArr)) << f.foodImage;
    for (const auto& t : c.trophies) EXPECT_TRUE(both(t.nameArr) && both(t.descArr)) << t.trophySprite;
    for (const auto& s : c.skills) EXPECT_TRUE(both(s.skillNameArr) && both(s.skillDescArr)) << s.behaviour;
    for (const auto& d : c.drinks) EXPECT_TRUE(both(d.nameArr) && both(d.descArr)) << d.drinkSprite;
    EXPECT_TRUE(both(c.hero.charNameArr) && both(c.hero.charDescArr));
}

// Guards against a test switch being left on in the authored tuning file, where it would change
// the game for every player.
TEST(ContentLoader, AuthoredTestSwitchesAreOffInPlay) {
    const Tuning_Data t = LoadReal().tuning;
    EXPECT_FALSE(t.isTestInit || t.isDeleteAll || t.isTest_Wealth || t.isTest_Stage || t.isTest_StageOnly ||
                 t.isTest_Inventory || t.MosterUnit_TestFlag);
    // This switch is a list of flags, so each entry is checked by itself.
    for (bool b : t.isTestSpawnAlly) EXPECT_FALSE(b);
}

// Balance rules that follow from the battle and profile rules, checked on the authored figures.
TEST(ContentLoader, AuthoredProgressionIsPlayable) {
    const ContentData c = LoadReal();
    // Units 0 and 1 are owned from the start; the rest unlock within the first 100 normal stages, each on
    // its own stage, and never on a stage that already gives a skill (…7) or a trophy (…9) reward, so a
    // victory never has more rewards than the result panel's four cards.
    std::set<int> unlockStages;
    // Every unit but the first two adds its level to unlockStages, which is how a stage used twice
    // is found.
    for (std::size_t u = 0; u < c.units.size(); ++u) {
        const int level = c.units[u].unlockLevel;
        // Units 0 and 1 share level 1, so they must skip the set below, where the second of them
        // would count as a duplicate.
        if (u <= 1) {
            EXPECT_EQ(level, 1);
            continue;
        }
        EXPECT_GT(level, 1);
        EXPECT_LE(level, 100);
        // The last digit decides: level 17 would clash with a skill reward and level 19 with a
        // trophy, while 18 is free.
        EXPECT_NE(level % 10, 7) << "unit " << u;
        EXPECT_NE(level % 10, 9) << "unit " << u;
        // insert gives false in second when the stage is already in the set, meaning another unit
        // unlocks there.
        EXPECT_TRUE(unlockStages.insert(level).second) << "unit " << u;
    }
    // A normal victory on stage s (s < 90, ending in 7) rewards skill s / 10 + 1: that skill should be
    // the one unlocking there.
    for (std::size_t k = 1; k < c.skills.size(); ++k) EXPECT_EQ(c.skills[k].unlockLevel, 10 * (static_cast<int>(k) - 1) + 7);
    // The fourth food level shortens the spawn interval by a per-unit step, at most 10 times (the
    // feeding room stops at food level 11); the interval must stay positive.
    const float step[15] = {0.2f, 0, 0, 0, 0.8f, 2, 0, 2, 0, 6, 3, 2, 0, 6, 6};
    for (std::size_t u = 0; u < c.units.size(); ++u)
        EXPECT_GT(c.units[u].spawnInterval - 10 * step[u], 0.5f) << "unit " << u;
    // Stage 1 offers a melee monster, so the first battle has something to fight.
    bool melee = false;
    // Once one monster has matched, melee stays true, so a single melee monster with unlock level
    // 1 is enough.
    for (const auto& m : c.monsters) melee = melee || (m.monsterType == MonsterType::Melee && m.unlockLevel == 1);
    EXPECT_TRUE(melee);
    // Drinks change something under the battle formulas: the gold drink multiplies the gold reward by its
    // fraction (so above 1), the critical drink adds its fraction as percentage points.
    EXPECT_GT(c.drinks[0].effectValue * 0.01f, 1.0f);
    // Effect values are authored as percentages. The critical drink therefore needs an authored
    // value of about 500, since 500 * 0.01 = 5, while drink 2 below only has to be above zero.
    EXPECT_GE(c.drinks[3].effectValue * 0.01f, 5.0f);
    EXPECT_GT(c.drinks[2].effectValue * 0.01f, 0.0f);
}

// Three checks together prove the one-to-one match: each behaviour is known, none appears twice,
// and there are as many of them as known behaviours. Adding a behaviour without a skill that uses
// it fails on the last.
TEST(ContentLoader, SkillTemplatesUseEachBehaviourOnce) {
    const ContentData c = LoadReal();
    std::set<std::string> seen;
    for (const auto& s : c.skills) {
        EXPECT_TRUE(IsKnownSkillBehaviour(s.behaviour)) << s.behaviour;
        EXPECT_TRUE(seen.insert(s.behaviour).second) << s.behaviour;
    }
    EXPECT_EQ(seen.size(), AllSkillBehaviours().size());
    // The bombardment draws its eggs from the object pool: its template must be a shell.
    const SkillTemplate_Data* bombard = nullptr;
    // Found by behaviour name rather than by position, so moving the skill within the file does
    // not affect this check. The pointer refers into c, which outlives it.
    for (const auto& s : c.skills)
        if (s.behaviour == "MassiveBombard_Script") bombard = &s;
    // Must stop the test, because the lines below dereference the pointer.
    ASSERT_NE(bombard, nullptr);
    EXPECT_FALSE(bombard->Object("eggBombObj").empty());
    // The loader itself is stricter and refuses a drop interval under 0.02, as the
    // endless_bombardment case below shows.
    EXPECT_GT(bombard->Param("dropInterval"), 0.0f);
}

// One way to damage the content. The label becomes part of the test's name, so it must be unique
// and made of letters, digits and underscores only. breakIt receives a fresh copy holding just the
// data folder and changes it on disk before the loader runs.
struct BrokenCase {
    const char* label;
    std::function<void(ContentCopy&)> breakIt;
    const char* expected;  // fragment of the one error line
};

// Needs no shared set-up, because each case makes its own ContentCopy in the test body and one
// case cannot affect another.
class ContentLoaderBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(ContentLoaderBroken, FailsWithOneLineNamingFileAndField) {
    ContentCopy copy;
    GetParam().breakIt(copy);
    ContentData out;
    // A marker set before the load: if the loader wrote into its output before finding the error,
    // this text would most likely be gone.
    out.contentDir = "untouched";
    std::string error;
    EXPECT_FALSE(LoadContent(copy.dir(), out, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and not merely for the folder's name somewhere in the line.
    EXPECT_EQ(error.rfind(copy.dir(), 0), 0u) << "the line starts with the file: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(out.contentDir, "untouched") << "a failed load leaves the output alone";
}

using nlohmann::json;

// Each entry breaks valid content at one point, so the message can be tied to that rule. Counts
// sit just past the limit: monsters are cut from position 11 on, leaving 11 where 12 are needed.
// After a swap the first wrong position is reported, so exchanging units 4 and 5 names units[4].
// Where an edit assigns to a key the file lacks, as with attakValue, the JSON library adds it,
// which is how an unknown field gets in. The closing lambda turns each label into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentLoaderBroken,
    testing::Values(
        BrokenCase{"missing_file", [](ContentCopy& c) { c.Remove("units.json"); },
                   "data/units.json: missing file"},
        BrokenCase{"not_json", [](ContentCopy& c) { c.WriteRaw("drinks.json", "{\n  \"drinks\": [\n    {,\n"); },
                   "data/drinks.json: not valid JSON (line 3"},
        BrokenCase{"missing_field",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"][3].erase("attackValue"); }); },
                   "data/units.json: units[3].attackValue: missing"},
        BrokenCase{"wrong_type",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"][3]["attackValue"] = "strong"; }); },
                   "data/units.json: units[3].attackValue: expected a number"},
        BrokenCase{"fraction_for_count",
                   [](ContentCopy& c) { c.Edit("monsters.json", [](json& j) { j["monsters"][2]["spawnNum"] = 1.5; }); },
                   "data/monsters.json: monsters[2].spawnNum: expected a whole number"},
        BrokenCase{"misspelt_field",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"][0]["attakValue"] = 3; }); },
                   "data/units.json: units[0].attakValue: unknown field"},
        BrokenCase{"unit_dropped",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"].erase(14); }); },
                   "data/units.json: units: expected 15 entries, found 14"},
        BrokenCase{"unit_out_of_order",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { std::swap(j["units"][4], j["units"][5]); }); },
                   "data/units.json: units[4].unitId: must be 4"},
        BrokenCase{"too_few_monsters",
                   [](ContentCopy& c) { c.Edit("monsters.json", [](json& j) { j["monsters"].erase(j["monsters"].begin() + 11, j["monsters"].end()); }); },
                   "data/monsters.json: monsters: expected at least 12 entries, found 11"},
        BrokenCase{"boss_not_boss",
                   [](ContentCopy& c) { c.Edit("monsters.json", [](json& j) { j["monsters"][7]["monsterType"] = "Melee"; }); },
                   "data/monsters.json: monsters[7].monsterType: kind 7 is the boss"},
        BrokenCase{"trophies_out_of_order",
                   [](ContentCopy& c) { c.Edit("trophies.json", [](json& j) { std::swap(j["trophies"][0], j["trophies"][1]); }); },
                   "data/trophies.json: trophies[0].type: trophies follow TrophyType order: must be HealthPoint_Hero"},
        BrokenCase{"drink_dropped",
                   [](ContentCopy& c) { c.Edit("drinks.json", [](json& j) { j["drinks"].erase(3); }); },
                   "data/drinks.json: drinks: expected 4 entries, found 3"},
        BrokenCase{"food_dropped",
                   [](ContentCopy& c) { c.Edit("foods.json", [](json& j) { j["foods"].erase(19); }); },
                   "data/foods.json: foods: expected 20 entries, found 19"},
        BrokenCase{"unknown_grade",
                   [](ContentCopy& c) { c.Edit("foods.json", [](json& j) { j["foods"][5]["grade"] = "Epic"; }); },
                   "data/foods.json: foods[5].grade: unknown FoodGrade \"Epic\""},
        BrokenCase{"caption_language_missing",
                   [](ContentCopy& c) { c.Edit("captions.json", [](json& j) { j["captions"]["okArr"].erase("en"); }); },
                   "data/captions.json: captions.okArr.en: missing"},
        BrokenCase{"caption_missing",
                   [](ContentCopy& c) { c.Edit("captions.json", [](json& j) { j["captions"].erase("gachaBox"); }); },
                   "data/captions.json: captions.gachaBox: missing"},
        BrokenCase{"format_caption_without_number",
                   [](ContentCopy& c) { c.Edit("captions.json", [](json& j) { j["captions"]["trophyFishingArr"]["ko"] = "트로피 뽑기"; }); },
                   "data/captions.json: captions.trophyFishingArr.ko: must hold {0}"},
        BrokenCase{"endless_bombardment",
                   [](ContentCopy& c) { c.Edit("skills.json", [](json& j) { j["skills"][6]["params"]["dropInterval"] = 0; }); },
                   "data/skills.json: skills[6].params.dropInterval: must be at least 0.02"},
        BrokenCase{"unknown_skill_behaviour",
                   [](ContentCopy& c) { c.Edit("skills.json", [](json& j) { j["skills"][0]["behaviour"] = "Fireball_Script"; }); },
                   "data/skills.json: skills[0].behaviour: unknown skill behaviour \"Fireball_Script\""},
        BrokenCase{"skill_var_dropped",
                   [](ContentCopy& c) { c.Edit("skills.json", [](json& j) { j["skills"][3]["skillVarArr"] = json::array(); }); },
                   "data/skills.json: skills[3].skillVarArr: expected 1 entry, found 0"},
        BrokenCase{"shell_unknown",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"][1]["shell"] = "Shell_Nothing"; }); },
                   "data/units.json: units[1].shell: no shell named \"Shell_Nothing\""},
        BrokenCase{"single_projectile_that_never_hits",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"][1]["contactAttackTiming"] = false; }); },
                   "data/units.json: units[1].contactAttackTiming: a Single Projectile strikes only with contact timing"},
        BrokenCase{"starting_unit_locked",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"][1]["unlockLevel"] = 3; }); },
                   "data/units.json: units[1].unlockLevel: units 0 and 1 are owned from the start"},
        BrokenCase{"feeding_food_of_wrong_grade",
                   [](ContentCopy& c) { c.Edit("units.json", [](json& j) { j["units"][0]["needFoods"][2] = 0; }); },
                   "data/units.json: units[0].needFoods[2]: food 0 is not of grade Rare"},
        BrokenCase{"pool_name_twice",
                   [](ContentCopy& c) { c.Edit("monsters.json", [](json& j) { j["monsters"][0]["templateName"] = "Unit_Raptor"; }); },
                   "data/monsters.json: monsters[0].templateName: the name \"Unit_Raptor\" is used by another template"},
        BrokenCase{"store_place_twice",
                   [](ContentCopy& c) { c.Edit("store.json", [](json& j) { j["goods"][1]["storeDataID"] = 4; }); },
                   "data/store.json: goods[1].storeDataID: used twice"},
        BrokenCase{"test_switch_not_a_flag",
                   [](ContentCopy& c) { c.Edit("tuning.json", [](json& j) { j["tests"]["isTest_Wealth"] = "no"; }); },
                   "data/tuning.json: tests.isTest_Wealth: expected true or false"},
        BrokenCase{"hero_section_missing",
                   [](ContentCopy& c) { c.Edit("hero.json", [](json& j) { j = json::object({{"heroes", j["hero"]}}); }); },
                   "data/hero.json: hero: missing"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.label); });
