// The battle opening (entrance clip, party, cages) and the pause panel on the real game.
#include <gtest/gtest.h>

#include "battle/BattleStartDirection_Script.h"
#include "battle/Cage_Script.h"
#include "battle/Pause_Script.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "data/SaveSystem_Manager.h"
#include "lobby_game.h"
#include "platform/animator.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace {
// These tests take a battle from its entrance clip to the way home, then check what the pause
// panel stops, restores and saves. Game time moves only when a test runs frames, so a check made
// straight after a call shows what that call did by itself. The helpers read the running game: the
// direction object is reached through Game_Manager's instance, so a LobbyGame must exist first.
BattleStartDirection_Script* Direction() {
    return static_cast<BattleStartDirection_Script*>(Game_Manager::Instance->directionClass);
}
// Counts requests of every kind that name the clip, from the last Clear on.
int Plays(LobbyGame& g, const char* clip) {
    int n = 0;
    for (const AudioRequest& r : g.audio().requests()) n += r.clip == clip ? 1 : 0;
    return n;
}
}  // namespace

TEST(Opening, TheEntranceClipStartsPlayOnceTheGateLiesOpen) {
    LobbyGame g;
    g.audio().Clear();
    // Enters directly instead of through StartBattle, which would run past the Start state that is
    // measured here.
    g.lobby().BattleEnter_Func(BattleType::Normal);
    EXPECT_EQ(g.battle().battleState(), BattleState::Start);
    // The loop gives up after 5 s, so an opening that never ends fails on the state check instead
    // of hanging the run.
    float seconds = 0;
    while (g.battle().battleState() == BattleState::Start && seconds < 5) g.Frames(1), seconds += 1 / 60.f;
    EXPECT_EQ(g.battle().battleState(), BattleState::Play);
    // The start event sits at 1.2 s of the authored clip.
    EXPECT_NEAR(seconds, 1.2f, 0.05f);
    EXPECT_EQ(Plays(g, "SFX_btn_start1"), 1);
}

TEST(Opening, TheWayBackPlaysBackwardFromTheEndAndStartsNothing) {
    LobbyGame g;
    g.StartBattle();
    g.battle().GameOver_Func(true);
    g.Seconds(1.5f);
    g.audio().Clear();
    g.battle().ExitBattle_Func();
    BattleStartDirection_Script* d = Direction();
    // Checked before any frame runs, so the exit call itself must place the player.
    EXPECT_EQ(g.battle().playerClass->transform().position().x, 2.45f);
    ASSERT_TRUE(d->entranceAni->isPlaying());
    EXPECT_LT(d->entranceAni->speed(), 0);
    EXPECT_GT(d->entranceAni->time(), 1.0f) << "starts near the clip's end";
    EXPECT_TRUE(d->partyAni->isPlaying());
    g.Seconds(2);
    EXPECT_FALSE(d->entranceAni->isPlaying());
    // No start sound and an unchanged Result state show that the clip's start event does not act
    // when the clip runs backward.
    EXPECT_EQ(Plays(g, "SFX_btn_start1"), 0);
    EXPECT_EQ(g.battle().battleState(), BattleState::Result) << "no battle starts on the way home";
}

TEST(Opening, CagesAnimateTheirMiddlePartsAndSpeedUpAtOnce) {
    LobbyGame g;
    BattleStartDirection_Script* d = Direction();
    ASSERT_EQ(d->cageClassArr.size(), 2u);
    // The first and last child are left out: three children give one animated part, and the two of
    // the bare cage below give none.
    EXPECT_EQ(d->cageClassArr[0]->animArr.size(), 1u);  // three children: the middle one
    EXPECT_EQ(d->cageClassArr[1]->animArr.size(), 2u);
    // A cage of two children has nothing to animate.
    SceneObject* bare = d->cageGridGroupTrf->CreateChild("Bare");
    bare->CreateChild("Back");
    bare->CreateChild("Front");
    Cage_Script* c = bare->AddComponent<Cage_Script>();
    c->Init_Func(d);
    EXPECT_TRUE(c->animArr.empty());

    Cage_Script* cage = d->cageClassArr[0];
    for (float r : cage->intervalArr) EXPECT_TRUE(r >= 1 && r <= 3) << r;
    AnimationPlayer* part = cage->animArr[0];
    // Mid-rest, a battle entry shortens the rest to a few fixed steps and doubles the speed.
    g.Frames(1);
    d->EnterUI_Func(GameState::Battle);
    EXPECT_TRUE(cage->isBoost);
    // A part that never starts leaves this at 30, which fails the limit of 10 instead of looping
    // forever.
    int frames = 0;
    while (!part->isPlaying() && frames < 30) g.Frames(1), ++frames;
    EXPECT_LT(frames, 10);
    EXPECT_EQ(part->speed(), 2);
    d->EnterUI_Func(GameState::Lobby);
    EXPECT_FALSE(cage->isBoost);
}

TEST(Pause, ThePanelHoldsRoutinesTweensAndTheClockUntilResumed) {
    LobbyGame g;
    g.StartBattle();
    Battle_Manager& bm = g.battle();
    Pause_Script& pause = *bm.pauseClass;
    SceneObject* probe = g.engine().scene().Create("Probe");
    float tweened = 0;
    // The tween needs 0.5 s and only a few frames run before the pause, so it is caught partway
    // and a freeze can be told from a finished tween.
    TweenTo([&] { return tweened; }, [&](float v) { tweened = v; }, 1.f, 0.5f, probe);
    g.Frames(3);
    g.BackKey();  // the back key pauses
    // Read after the key press, because the tween may still move during the frames the press
    // takes.
    const float tweenAtPause = tweened;
    EXPECT_GT(tweenAtPause, 0);
    ASSERT_TRUE(pause.isShown());
    EXPECT_EQ(Time::timeScale(), 0);
    const float clock = bm.battleTime;
    const Vector3 hero = bm.playerClass->transform().position();
    // Runs 180 frames, six times the tween's length. With the time scale at 0 nothing may creep,
    // so the comparisons are exact.
    g.Seconds(3);
    EXPECT_EQ(bm.battleTime, clock);
    EXPECT_EQ(tweened, tweenAtPause);
    EXPECT_EQ(bm.playerClass->transform().position().x, hero.x);
    g.Click("Pause/Resume");
    EXPECT_FALSE(pause.isShown());
    EXPECT_EQ(Time::timeScale(), 1);
    g.Seconds(1);
    EXPECT_GT(bm.battleTime, clock);
    EXPECT_EQ(tweened, 1.f);
    // The back key on the open panel goes back to the fight too.
    bm.Pause_Func();
    g.BackKey();
    EXPECT_FALSE(pause.isShown());
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST(Pause, SurrenderRestoresTimeFirstAndCountsNoFailedAttempt) {
    LobbyGame g;
    g.StartBattle();
    Battle_Manager& bm = g.battle();
    bm.Pause_Func();
    g.Click("Pause/Surrender");
    // No frame has run since the click, so time is restored within the surrender itself. Left at
    // 0, it would hold up the result panel's wait checked below.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(bm.battleState(), BattleState::Result);
    EXPECT_FALSE(bm.lastVictory);
    // Surrender ends as a defeat, yet the saved count of failed attempts stays at 0.
    EXPECT_EQ(SaveSystem_Manager::Instance->LoadDataStageFailCount(), 0);
    g.Seconds(1.2f);
    EXPECT_TRUE(bm.resultClass->gameObject()->activeSelf()) << "the result's wait ran";
}

TEST(Pause, TheMusicSwitchSavesAndStopsOrResumesAtOnce) {
    LobbyGame g;
    g.StartBattle();
    g.battle().Pause_Func();
    EXPECT_TRUE(g.Widget("Pause/Bgm/Switch/On")->activeSelf());
    g.audio().Clear();
    g.Click("Pause/Bgm/Switch");
    EXPECT_FALSE(g.Widget("Pause/Bgm/Switch/On")->activeSelf());
    EXPECT_FALSE(g.profile().isBgmOn);
    EXPECT_FALSE(SaveSystem_Manager::Instance->LoadDataBool_Func(SaveType::Player_BGM));
    // Must come before back(), which is undefined on an empty list. Only the last request is
    // compared, so others may precede it.
    ASSERT_FALSE(g.audio().requests().empty());
    EXPECT_EQ(g.audio().requests().back().kind, AudioRequest::Kind::Stop);
    g.audio().Clear();
    g.Click("Pause/Bgm/Switch");
    EXPECT_TRUE(SaveSystem_Manager::Instance->LoadDataBool_Func(SaveType::Player_BGM));
    ASSERT_FALSE(g.audio().requests().empty());
    EXPECT_EQ(g.audio().requests().back().kind, AudioRequest::Kind::Play);

    // Sound effects have their own setting and save entry; a single click turns them off, and the
    // switch's picture follows.
    g.Click("Pause/Sfx/Switch");
    EXPECT_FALSE(g.profile().isSfxOn);
    EXPECT_FALSE(SaveSystem_Manager::Instance->LoadDataBool_Func(SaveType::Player_SFX));
    EXPECT_FALSE(g.Widget("Pause/Sfx/Switch/On")->activeSelf());
}
