// The skill system on the real game headless: buttons, cooldowns in fixed steps, the Mana drink,
// battle-entry figures, and the three support skills on a cleared battle field.
#include <gtest/gtest.h>

#include <array>

#include "battle/BattleSpawn_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "characters/arena.h"
#include "core/Game_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "platform/ui.h"
#include "skills/BloodThirst_Script.h"
#include "skills/HealPack_Script.h"
#include "skills/OverDrive_Script.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"
#include "support/game_fixture.h"

namespace {

// Skill ids of the authored catalogue: skills 2g and 2g + 1 form grade g.
constexpr int kHealPack = 1, kOverDrive = 2, kBloodThirst = 3;
constexpr std::int64_t kStepUs = 20000;  // one frame = exactly one fixed step

// Members are built in declaration order: the directory, then the game that uses it, and only then
// the references that dereference the `Instance` pointers. Moving a reference above `game` would
// read its `Instance` before this test's game is constructed.
struct SkillBattle : ::testing::Test {
    TempDir dir;
    GameFixture game{dir, "en"};
    Battle_Manager& bm = *Battle_Manager::Instance;
    Player_Data& profile = *Player_Data::Instance;
    SkillSystem_Manager& skills = *SkillSystem_Manager::Instance;
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    SceneObject* field = game.engine().scene().Create("Field");

    // One entry per button slot, with -1 for an empty grade. Call it before EnterAndPlay, because
    // the buttons and the skill figures are set up at the battle entry.
    void Choose(std::array<std::int32_t, 5> ids) { profile.selectSkillIDArr = ids; }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) game.engine().RunFrame(kStepUs);
    }
    // Rounds to the nearest fixed step instead of cutting off, so a float product just under a
    // whole number loses no step: 0.5 s gives 25 steps and 4.5 s gives 225.
    void Seconds(float s) { Steps(static_cast<int>(s * 50.f + 0.5f)); }
    // Enters the battle and plays on until the hero has entered.
    void EnterAndPlay(int stage = 1) {
        // Stages count from 1 here but from 0 in the call, so the default stage 1 passes 0.
        Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, stage - 1);
        // Waits at most 600 steps, 12 s of game time, so an entry that never reaches Play fails at
        // the assertion instead of hanging.
        for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) Steps(1);
        ASSERT_EQ(bm.battleState(), BattleState::Play);
    }
    // No spawn point produces anything any more, so only what a test draws stands on the field.
    void ClearField() {
        // Each spawn point is stopped before its units are killed, so that it cannot refill the
        // field afterwards.
        for (BattleSpawn_Script* s : bm.spawnClassArr_Ally) s->DeactiveSpawn_Func(), s->KillUnitAll_Func(true);
        for (BattleSpawn_Script* s : bm.spawnClassArr_Enemy) s->DeactiveSpawn_Func(), s->KillUnitAll_Func(true);
        Steps(2);
    }
    // A landed character that neither walks nor strikes, with `deficit` health missing.
    Unit_Script* Stand(bool monster, Vector3 at, float deficit) {
        // Speed, range and health are overwritten after the landing, so the figures do not depend
        // on the drawn character: a deficit of 500 leaves 500 of 1000 health, and 0 leaves it
        // full.
        Unit_Script* u = DrawCharacter(field, monster, 0, at);
        u->OnLanding_Func();
        u->moveSpeed = 0;
        u->attackRange = 0;
        u->healthPoint_Max = 1000;
        u->healthPoint_Recent = u->healthPoint_Max - deficit;
        return u;
    }
    Player_Script& Hero() { return *bm.playerClass; }
    SkillBtn_Script& Button(int slot) { return *skills.skillBtnClassArr[static_cast<std::size_t>(slot)]; }
    // Clicks the real UI button, so the press passes through the button's own ready check, which
    // calling UseSkill_Func directly on the skill would bypass. The leading `::` is needed because
    // the fixture's Button method hides the UI class of the same name.
    void Press(int slot) { Button(slot).gameObject()->GetComponent<::Button>()->Click(); }
    void EndBattleAndRetry() {
        bm.GameOver_Func(true);
        // Both conditions are needed: the result window must be showing, and its reveal must be
        // over, before its button is pressed. The wait is capped at 300 steps, or 6 s.
        for (int i = 0; i < 300 && !(bm.resultClass->gameObject()->activeSelf() && !bm.resultClass->isRevealing); ++i)
            Steps(1);
        bm.resultClass->OnButton_Func(false);
    }
};

// Builds a new game for each case instead of using the fixture, so neither the profile nor a
// changed cooldown carries over. A 3 s cooldown is 150 steps of 0.02 s and the button turns ready
// on step 151; with the drink in use it does so on step 116, after 2.32 s.
TEST(SkillCooldown, LastsItsFixedStepsAndTheManaDrinkShortensIt) {
    struct Case {
        bool mana;
        int steps;
    } cases[] = {{false, 151}, {true, 116}};
    for (const Case& c : cases) {
        TempDir dir;
        GameFixture game{dir, "en"};
        Player_Data& profile = *Player_Data::Instance;
        SkillSystem_Manager& skills = *SkillSystem_Manager::Instance;
        profile.AddDrink_Func(ToValue(DrinkType::Mana), 1);
        // The drink is held in both cases, so just its use differs. The call has to succeed when
        // switching the drink on; when switching it off its result does not matter.
        ASSERT_TRUE(profile.SetDrinkUse_Func(DrinkType::Mana, c.mana) || !c.mana);
        profile.selectSkillIDArr = {-1, kOverDrive, -1, -1, -1};
        // Must be set before the battle entry, since the cooldown starts running there.
        skills.skillClassArr[kOverDrive]->coolTime = 3;
        SkillBtn_Script& button = *skills.skillBtnClassArr[1];

        Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, 0);
        // The cooldown starts at the entry itself, never ready at first.
        ASSERT_TRUE(button.isActive);
        EXPECT_FALSE(button.isSkillOn);
        int steps = 0;
        // Steps are counted from the entry, not from the start of play. The cap of 400 lies well
        // above both expected counts, so a button that never turns ready fails the comparison
        // below.
        while (!button.isSkillOn && steps < 400) {
            game.engine().RunFrame(kStepUs);
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << "mana " << c.mana;
        EXPECT_LE(button.coolTimeImage->fillAmount, 0.f);
    }
}

TEST_F(SkillBattle, AnEmptyGradeHidesItsButtonAndTheOthersWork) {
    Choose({-1, kOverDrive, -1, -1, -1});
    EnterAndPlay();
    for (int s : {0, 2, 3, 4}) EXPECT_FALSE(Button(s).gameObject()->activeSelf()) << s;
    ASSERT_TRUE(Button(1).gameObject()->activeSelf());
    EXPECT_EQ(Button(1).skillIcon->sprite, db.skillDataArr()[kOverDrive].skillSprite);
    EXPECT_EQ(skills.playerSkillClassArr[0], nullptr);

    for (int i = 0; i < 5000 && !Button(1).isSkillOn; ++i) Steps(1);
    ASSERT_TRUE(Button(1).isSkillOn);
    const float before = Hero().attackValue;
    Press(1);
    EXPECT_FALSE(Button(1).isSkillOn);
    // Checked without a step in between: the press raises the attack within the same call.
    EXPECT_GT(Hero().attackValue, before);
}

TEST_F(SkillBattle, PressesDuringTheCooldownOrTwiceInAFrameUseTheSkillOnce) {
    Choose({-1, kOverDrive, -1, -1, -1});
    EnterAndPlay();
    const float attack = Hero().attackValue;
    Press(1);  // still cooling down
    Steps(1);
    EXPECT_FLOAT_EQ(Hero().attackValue, attack);
    EXPECT_FALSE(skills.skillClassArr[kOverDrive]->isActive);
    EXPECT_GT(Button(1).coolTimeImage->fillAmount, 0.f);

    for (int i = 0; i < 5000 && !Button(1).isSkillOn; ++i) Steps(1);
    Press(1);
    Press(1);
    // A second accepted press would multiply the attack again, giving attack * multiplier *
    // multiplier, so the single product shows that one use went through.
    const float multiplier = static_cast<OverDrive_Script*>(skills.skillClassArr[kOverDrive])->damageData.recentValue;
    EXPECT_FLOAT_EQ(Hero().attackValue, attack * multiplier);
    // The next cooldown starts at once: the overlay is back to nearly full one step later.
    Steps(1);
    EXPECT_GT(Button(1).coolTimeImage->fillAmount, 0.95f);

    // After the battle's end a button left ready does nothing.
    for (int i = 0; i < 5000 && !Button(1).isSkillOn; ++i) Steps(1);
    ASSERT_TRUE(Button(1).isSkillOn);
    bm.GameOver_Func(true);
    Seconds(8);  // the running overdrive ends by itself
    // Read after the overdrive has run out, so its end cannot be mistaken for an effect of the
    // press. A use would raise the attack at once, hence no step before the check.
    const float settled = Hero().attackValue;
    Press(1);
    EXPECT_FLOAT_EQ(Hero().attackValue, settled);
}

TEST_F(SkillBattle, TheReadyIconPulsesToThirteenTenthsOfTheButtonHeight) {
    Choose({-1, kOverDrive, -1, -1, -1});
    // A short cooldown makes the button ready early, so the 400 steps below, 8 s, leave room for
    // more than one pulse check.
    skills.skillClassArr[kOverDrive]->coolTime = 1;
    EnterAndPlay();
    Transform& icon = Button(1).skillIcon->gameObject()->transform();
    float highest = 0;
    for (int i = 0; i < 400 && highest < 1.29f; ++i) {  // a pulse check every 3 s
        Steps(1);
        highest = std::max(highest, icon.localScale().y);
    }
    EXPECT_NEAR(highest, 1.3f, 0.01f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(icon.localScale().y, 1.f);  // back to the button's height
}

TEST_F(SkillBattle, FiguresFollowTheSkillLevelFromTheNextBattleEntryOn) {
    Choose({-1, kOverDrive, -1, -1, -1});
    // A copy, so the later checks compare with the figures as they stood before any battle entry.
    const SkillVar authored = db.skillDataArr()[kOverDrive].skillVarArr[0];
    EnterAndPlay();
    Skill_Parent& skill = *skills.skillClassArr[kOverDrive];
    EXPECT_FLOAT_EQ(skill.skillVarArr[0].recentValue, authored.initValue);
    profile.LevelUpSkill_Func(kOverDrive, 5);
    const float attack = Hero().attackValue;
    skill.UseSkill_Func();
    EXPECT_FLOAT_EQ(skill.skillVarArr[0].recentValue, authored.initValue);
    // The figure is a percentage of the attack: 150 would multiply it by 1.5. The level-up just
    // before has no effect yet, as the figures were computed at the entry.
    EXPECT_FLOAT_EQ(Hero().attackValue, attack * authored.initValue / 100);

    Seconds(8);
    EndBattleAndRetry();
    // Level 5 is four upgrades above level 1. The new figure is computed from initValue, which
    // stays as authored, so entering again does not add the upgrades twice.
    EXPECT_FLOAT_EQ(skill.skillVarArr[0].recentValue, authored.initValue + 4 * authored.upgradeValue);
    EXPECT_FLOAT_EQ(skill.skillVarArr[0].initValue, authored.initValue);  // never compounds
}

// All three revisions scale initValue and upgradeValue by the factor and differ in recentValue.
// From 30 + 2 * 5 = 40 and a factor of 0.01, the plain one gives 0.4, the rush one takes that
// share of the hero's 500 maximum health, 200, and the blood thirst one adds 1 to make a
// multiplier of 1.4.
TEST_F(SkillBattle, FigureRevisionsTurnPercentagesIntoBattleFigures) {
    Skill_Parent& skill = *skills.skillClassArr[kHealPack];
    profile.LevelUpSkill_Func(kHealPack, 3);
    Hero().healthPoint_Max = 500;
    const SkillVar v{30, 5, 0};
    const SkillVar set = skill.GetSetVar_Func(v);
    EXPECT_FLOAT_EQ(set.recentValue, 40);  // level 3: two upgrades
    struct Case {
        SkillVar got;
        float init, upgrade, recent;
    } cases[] = {
        {skill.RevisionValue_Func(set, 0.01f), 0.3f, 0.05f, 0.4f},
        {skill.Rush_RevisionValue_Func(set, 0.01f), 0.3f, 0.05f, 200},
        {skill.BloodThirst_RevisionValue_Func(set, 0.01f), 0.3f, 0.05f, 1.4f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.got.initValue, c.init);
        EXPECT_FLOAT_EQ(c.got.upgradeValue, c.upgrade);
        EXPECT_FLOAT_EQ(c.got.recentValue, c.recent);
    }
}

TEST_F(SkillBattle, TheManaDrinkIsUsedUpOncePerBattle) {
    profile.AddDrink_Func(ToValue(DrinkType::Mana), 3);
    // Read after the drinks are added, so the check does not depend on how many the profile
    // already had.
    const int held = profile.GetDrinkNum_Func(DrinkType::Mana);
    ASSERT_TRUE(profile.SetDrinkUse_Func(DrinkType::Mana, true));
    EnterAndPlay();
    bm.GameOver_Func(true);
    EXPECT_EQ(profile.GetDrinkNum_Func(DrinkType::Mana), held - 1);
    // Using up one drink leaves the choice to use it switched on for the next battle.
    EXPECT_TRUE(profile.CheckDrinkUse_Func(DrinkType::Mana));
    for (SkillBtn_Script* b : skills.skillBtnClassArr) EXPECT_FALSE(b->isActive);
}

// ---- the three support skills ----

TEST_F(SkillBattle, HealPackHealsTheHeroAndNearbyAlliesAtEachHealUpToTheirMaximum) {
    Choose({kHealPack, -1, -1, -1, -1});
    EnterAndPlay();
    ClearField();
    auto& heal = static_cast<HealPack_Script&>(*skills.skillClassArr[kHealPack]);
    heal.healCount = 3;
    heal.healInterval = 1;
    const Vector3 h = Hero().transform().position();
    Unit_Script* near = Stand(false, h + Vector3{2, 0, 0}, 500);
    Unit_Script* nearlyFull = Stand(false, h + Vector3{-1, 0, 0}, 5);
    // Its volume touches the collector, but it stands beyond the heal range.
    Unit_Script* edge = Stand(false, h + Vector3{heal.healRange + near->sphereCol->radius * 0.5f, 0, 0}, 500);
    Unit_Script* far = Stand(false, h + Vector3{12, 0, 0}, 500);
    Unit_Script* monster = Stand(true, h + Vector3{3, 0, 0}, 500);
    // The hero receives two heals per pulse, six in all, so the missing 390 must cover them: above
    // 65 per heal the maximum would cut the last one short and the exact sums below would fail.
    Hero().healthPoint_Recent = Hero().healthPoint_Max - 390;
    Steps(2);

    std::span<const SkillVar> figures = db.skillDataArr()[kHealPack].skillVarArr;
    // A flat part plus a percentage of 2% of the hero's maximum health. With figures of 10 and 50
    // and 1000 health this would be 10 + 0.5 * 20 = 20.
    const float perHeal = figures[0].initValue + figures[1].initValue / 100 * (Hero().healthPoint_Max * 0.02f);
    ASSERT_FLOAT_EQ(heal.HealValue, perHeal);
    const float nearStart = near->healthPoint_Recent, heroStart = Hero().healthPoint_Recent;

    skills.UseSkill_Func(0);
    EXPECT_TRUE(heal.isActive);
    // The heal object hangs under the hero while the pack runs, and must be back under the skill's
    // own object when it ends.
    EXPECT_EQ(heal.healObj->parent(), Hero().gameObject());
    struct Check {
        float at;  // seconds after the use
        int heals;
    } checks[] = {{0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {3.5f, 3}};
    // The checks fall halfway between pulses, so a step of drift cannot change the count. The one
    // at 3.5 s shows that no fourth heal follows.
    float elapsed = 0;
    for (const Check& c : checks) {
        Seconds(c.at - elapsed);
        elapsed = c.at;
        EXPECT_FLOAT_EQ(near->healthPoint_Recent, nearStart + perHeal * c.heals) << c.at;
        // The hero is always healed, and once more for being collected itself.
        EXPECT_FLOAT_EQ(Hero().healthPoint_Recent, heroStart + 2 * perHeal * c.heals) << c.at;
    }
    EXPECT_FLOAT_EQ(nearlyFull->healthPoint_Recent, nearlyFull->healthPoint_Max);
    EXPECT_FLOAT_EQ(edge->healthPoint_Recent, edge->healthPoint_Max - 500);
    EXPECT_FLOAT_EQ(far->healthPoint_Recent, far->healthPoint_Max - 500);
    EXPECT_FLOAT_EQ(monster->healthPoint_Recent, monster->healthPoint_Max - 500);
    EXPECT_FALSE(heal.isActive);
    EXPECT_EQ(heal.healObj->parent(), heal.gameObject());
    EXPECT_FALSE(heal.healpackColClass->gameObject()->activeSelf());
}

TEST_F(SkillBattle, AHealPackStillRunningAtADefeatLeavesTheFallenHeroAlone) {
    Choose({kHealPack, -1, -1, -1, -1});
    EnterAndPlay();
    ClearField();
    auto& heal = static_cast<HealPack_Script&>(*skills.skillClassArr[kHealPack]);
    heal.healCount = 3;
    heal.healInterval = 1;
    skills.UseSkill_Func(0);
    Seconds(0.5f);
    // Leaves three quarters of the health missing, so a heal after the defeat would show instead
    // of vanishing at the maximum.
    Hero().healthPoint_Recent = Hero().healthPoint_Max * 0.25f;
    bm.GameOver_Func(false);  // the hero falls; the heal pack runs on to its own end
    ASSERT_FALSE(Hero().isAlive);
    const float fallen = Hero().healthPoint_Recent;
    Seconds(3);
    EXPECT_FALSE(heal.isActive);
    EXPECT_FLOAT_EQ(Hero().healthPoint_Recent, fallen);
}

TEST_F(SkillBattle, BloodThirstHastesTheHeroAndNearbyAlliesForItsTime) {
    Choose({-1, kBloodThirst, -1, -1, -1});
    EnterAndPlay();
    ClearField();
    auto& haste = static_cast<BloodThirst_Script&>(*skills.skillClassArr[kBloodThirst]);
    const Vector3 h = Hero().transform().position();
    Unit_Script* near = Stand(false, h + Vector3{1.5f, 0, 0}, 0);
    Unit_Script* dying = Stand(false, h + Vector3{-1, 0, 0}, 0);
    Unit_Script* far = Stand(false, h + Vector3{haste.hasteRange + 6, 0, 0}, 0);
    Steps(2);
    // The authored figure is a percentage on top of normal speed: 50 would give (50 + 100) / 100 =
    // 1.5.
    const float multiplier = (db.skillDataArr()[kBloodThirst].skillVarArr[0].initValue + 100) / 100;

    skills.UseSkill_Func(1);
    Steps(2);
    for (Character_Script* c : {static_cast<Character_Script*>(near), static_cast<Character_Script*>(dying),
                                static_cast<Character_Script*>(&Hero())}) {
        EXPECT_FLOAT_EQ(c->attackRate_AniSpeed, multiplier);
        // The value added per fixed step is the 0.02 s step length times the multiplier, so
        // attacks charge faster in the same proportion as the animation plays.
        EXPECT_FLOAT_EQ(c->attackRate_AddValue, 0.02f * multiplier);
    }
    EXPECT_FLOAT_EQ(far->attackRate_AniSpeed, 1);
    // Dies while hasted, to show that the end of the haste resets the living and leaves the dead
    // as they were.
    dying->Die_Func(true);

    Seconds(haste.hasteTime + 0.1f);
    EXPECT_FLOAT_EQ(near->attackRate_AniSpeed, 1);
    EXPECT_FLOAT_EQ(Hero().attackRate_AniSpeed, 1);
    EXPECT_FLOAT_EQ(dying->attackRate_AniSpeed, multiplier);  // reset when it is prepared again
    EXPECT_FALSE(haste.isActive);
    EXPECT_EQ(haste.hasteObj->parent(), haste.gameObject());
    EXPECT_FALSE(haste.hasteObj->activeSelf());
}

// The first use runs from 0 to 6 s and the second from 2 to 8 s, so the checks at 6.5 s and 8.5 s
// fall after one end and after both. With a multiplier of 1.5 the attack would go 37.3, 55.95,
// 83.925, then 65.275 once the first increase of 18.65 is taken back, and finally 37.3.
TEST_F(SkillBattle, OverlappingOverdrivesRestoreTheHeroAttackExactly) {
    Choose({-1, kOverDrive, -1, -1, -1});
    EnterAndPlay();
    ClearField();
    auto& drive = static_cast<OverDrive_Script&>(*skills.skillClassArr[kOverDrive]);
    drive.overdriveTime = 6;
    // A value whose float products round: undoing the two increases in turn lands beside it.
    Hero().attackValue = 37.3f;
    const float m = drive.damageData.recentValue;
    ASSERT_FLOAT_EQ(m, db.skillDataArr()[kOverDrive].skillVarArr[0].initValue / 100);

    drive.UseSkill_Func();
    EXPECT_FLOAT_EQ(Hero().attackValue, 37.3f * m);
    Seconds(2);
    drive.UseSkill_Func();
    EXPECT_FLOAT_EQ(Hero().attackValue, 37.3f * m * m);
    Seconds(4.5f);  // the first has ended and taken back only its own increase
    EXPECT_FLOAT_EQ(Hero().attackValue, 37.3f * m * m - (37.3f * m - 37.3f));
    Seconds(2);
    // Compared exactly, not with EXPECT_FLOAT_EQ, whose tolerance would hide a small rounding
    // remainder that could build up over many uses.
    EXPECT_EQ(Hero().attackValue, 37.3f);
    EXPECT_FALSE(drive.isActive);
}

}  // namespace
