// The game's sound manager on the headless back end: the effect ring, the player's two switches,
// the music exchange and the random choice among effects.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "data/Player_Data.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "services/SoundSystem_Manager.h"

namespace {

using K = AudioRequest::Kind;

// Start-up is left to each test through Init, so a test can still change the channel counts or
// play without channels. The profile is needed because the manager consults its sound switches.
struct SoundSystemTest : ::testing::Test {
    Engine engine{11};
    HeadlessAudio* audio = HeadlessAudio::Install(engine);
    Player_Data* profile = nullptr;
    SoundSystem_Manager* sound = nullptr;

    SoundSystemTest() {
        profile = engine.scene().Create("Player_Data")->AddComponent<Player_Data>();
        Player_Data::Instance = profile;
        sound = engine.scene().Create("SoundSystem_Manager")->AddComponent<SoundSystem_Manager>();
        // Start-up makes this many effect channels, so it must be set before Init. Four keeps the
        // ring short enough for a fifth effect to wrap.
        sound->maxSfxNum = 4;
    }
    // Instance is static and outlives the fixture, while the profile goes away with the engine;
    // without the reset the next test would start with a dangling pointer.
    ~SoundSystemTest() override { Player_Data::Instance = nullptr; }

    // The tests look at the channels straight after this without running a frame, so the routine
    // must make them before it first waits.
    void Init() { sound->StartRoutine("Init_Cor", sound->Init_Cor()); }
    std::vector<AudioRequest> Of(K kind) const {
        std::vector<AudioRequest> out;
        for (const AudioRequest& r : audio->requests())
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    // Gives the ring slot behind a request's player id, or -1 for a player that is not an effect
    // channel, such as a music one.
    int SfxIndex(int playerId) const {
        for (std::size_t i = 0; i < sound->sfxSourceArr.size(); ++i)
            if (sound->sfxSourceArr[i]->id() == playerId) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(SoundSystemTest, StartUpMakesLoopingMusicAndOneShotEffectChannelsUnderTheManager) {
    sound->maxBgmNum = 2;
    Init();
    EXPECT_EQ(SoundSystem_Manager::Instance, sound);
    ASSERT_EQ(sound->bgmSourceArr.size(), 2u);
    ASSERT_EQ(sound->sfxSourceArr.size(), 4u);
    SceneObject* root = sound->gameObject();
    for (int i = 0; i < 2; ++i) {
        // Child names count from 0 here, matching the array index.
        SceneObject* child = root->FindChild("BgmAudio_" + std::to_string(i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetComponent<AudioPlayer>(), sound->bgmSourceArr[i]);
        EXPECT_TRUE(sound->bgmSourceArr[i]->loop);
    }
    for (int i = 0; i < 4; ++i) {
        SceneObject* child = root->FindChild("SfxAudio_" + std::to_string(i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->GetComponent<AudioPlayer>(), sound->sfxSourceArr[i]);
        EXPECT_FALSE(sound->sfxSourceArr[i]->loop);
    }
    EXPECT_EQ(sound->currentSfxID, 0);
    EXPECT_EQ(sound->currentBgmID, 0);
    EXPECT_TRUE(audio->requests().empty());  // nothing starts by itself
    // The default clip table names each sound after its SoundType.
    EXPECT_EQ(sound->audioClipArr.size(), 32u);
    EXPECT_EQ(sound->audioClipArr[ToValue(SoundType::SFX_explosion0)], "SFX_explosion0");
    EXPECT_EQ(audio->loadedClips().size(), 32u);
}

TEST_F(SoundSystemTest, EffectsTakeTheChannelsInTurnAndTheFifthCutsOffTheFirst) {
    Init();
    const SoundType played[] = {SoundType::SFX_explosion0, SoundType::SFX_explosion1, SoundType::SFX_hit_flesh0,
                                SoundType::SFX_hit_flesh1, SoundType::SFX_btn_press};
    for (SoundType t : played) sound->PlaySFX_Func(t);

    // Effects are Play requests, not one-shots: each puts its own clip on the channel, which is
    // why a fifth effect replaces the first instead of sounding over it.
    auto plays = Of(K::Play);
    ASSERT_EQ(plays.size(), 5u);
    const int channel[] = {0, 1, 2, 3, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(SfxIndex(plays[i].player), channel[i]);
        EXPECT_EQ(plays[i].clip, ToName(played[i]));
        EXPECT_FALSE(plays[i].loop);
        EXPECT_FLOAT_EQ(plays[i].volume, 1);
    }
    EXPECT_EQ(sound->sfxSourceArr[0]->clip, "SFX_btn_press");
    EXPECT_TRUE(sound->sfxSourceArr[1]->isPlaying());
    // currentSfxID names the channel the next effect will take, not the last one used: after 0, 1,
    // 2, 3, 0 it stands at 1.
    EXPECT_EQ(sound->currentSfxID, 1);
}

TEST_F(SoundSystemTest, EffectsSwitchedOffAreSilentButTheRingMovesOn) {
    Init();
    profile->isSfxOn = false;
    sound->PlaySFX_Func(SoundType::SFX_box_open);
    // The array form picks one effect, so it moves the ring by one place and not by the array's
    // size. Together with the single effect above that makes 2.
    sound->PlaySFX_Func(std::vector<SoundType>{SoundType::SFX_btn_card, SoundType::SFX_btn_press});
    EXPECT_TRUE(audio->requests().empty());
    EXPECT_EQ(sound->currentSfxID, 2);

    profile->isSfxOn = true;
    sound->PlaySFX_Func(SoundType::SFX_item_used);
    auto plays = Of(K::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(SfxIndex(plays[0].player), 2);
    EXPECT_EQ(plays[0].clip, "SFX_item_used");
}

TEST_F(SoundSystemTest, MusicIsExchangedOnChannelZeroAndSwitchingItBackOnPlaysTheCurrentScreensMusic) {
    Init();
    AudioPlayer* channel = sound->bgmSourceArr[0];
    sound->PlayBGM_Func(SoundType::BGM_Lobby);
    // The stop is requested even though nothing was playing yet, so a first play also gives two
    // requests, with the stop first.
    ASSERT_EQ(audio->requests().size(), 2u);
    EXPECT_EQ(audio->requests()[0].kind, K::Stop);
    EXPECT_EQ(audio->requests()[1].kind, K::Play);
    EXPECT_EQ(audio->requests()[1].player, channel->id());
    EXPECT_EQ(audio->requests()[1].clip, "BGM_Lobby");
    EXPECT_TRUE(audio->requests()[1].loop);

    // The pause screen switches music off; the store is entered meanwhile.
    profile->isBgmOn = false;
    sound->StopBGM_Func();
    audio->Clear();
    // While music is off the clip is still put on the channel. That is what lets the call without
    // arguments start the store's music later, with no id passed again.
    sound->PlayBGM_Func(ToValue(SoundType::BGM_Store));
    sound->PlayBGM_Func();  // asked while still off: nothing
    EXPECT_TRUE(Of(K::Play).empty());
    EXPECT_FALSE(channel->isPlaying());
    EXPECT_EQ(channel->clip, "BGM_Store");

    profile->isBgmOn = true;
    sound->PlayBGM_Func();
    auto plays = Of(K::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "BGM_Store");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_TRUE(channel->isPlaying());

    // Music plays on across screens until it is exchanged or stopped.
    engine.RunSeconds(5);
    EXPECT_TRUE(channel->isPlaying());
    sound->StopBGM_Func();
    EXPECT_FALSE(channel->isPlaying());
}

TEST_F(SoundSystemTest, NoneIsIgnoredAndAnIdOutsideTheClipTableIsABug) {
    Init();
    LogCapture log;
    // None and a raw -1 both mean "no sound": they return quietly, without a log line and without
    // moving the ring.
    sound->PlayBGM_Func(SoundType::None);
    sound->PlayBGM_Func(-1);
    sound->PlaySFX_Func(SoundType::None);
    EXPECT_TRUE(log.Bugs().empty());
    EXPECT_EQ(sound->currentSfxID, 0);

    // The table has 32 entries, so 31 is the last valid id and 32 is the first one refused.
    sound->PlayBGM_Func(32);
    sound->PlaySFX_Func(static_cast<SoundType>(40));
    EXPECT_EQ(log.Count("Bug : 사운드ID가 설정치를 벗어났슴다 : 32"), 1);
    EXPECT_EQ(log.Count("Bug : 사운드ID가 설정치를 벗어났슴다 : 40"), 1);
    EXPECT_TRUE(audio->requests().empty());
    // A refused id must leave the ring where it was, just as None does.
    EXPECT_EQ(sound->currentSfxID, 0);

    // A ring size changed after start-up never reaches past the channels that exist.
    sound->maxSfxNum = 9;
    // Only four channels exist, so six plays must go 0, 1, 2, 3, 0, 1. Trusting the new size of 9
    // would index past the array on the fifth.
    for (int i = 0; i < 6; ++i) sound->PlaySFX_Func(SoundType::SFX_hit_barricade);
    auto plays = Of(K::Play);
    ASSERT_EQ(plays.size(), 6u);
    EXPECT_EQ(SfxIndex(plays[4].player), 0);
}

// Uses no fixture, so Init_Cor never runs and this test sets no profile either. The missing
// channels must be reported before anything else is needed.
TEST(SoundSystemBeforeStartUpTest, PlayingWithoutChannelsIsABugNotACrash) {
    Engine engine;
    HeadlessAudio* audio = HeadlessAudio::Install(engine);
    SoundSystem_Manager* sound = engine.scene().Create("S")->AddComponent<SoundSystem_Manager>();
    LogCapture log;
    sound->PlaySFX_Func(SoundType::SFX_box_open);
    sound->PlayBGM_Func(SoundType::BGM_Lobby);
    sound->PlayBGM_Func();
    sound->StopBGM_Func();
    EXPECT_EQ(log.Count("Bug : 효과음 채널이 없습니다"), 1);
    // One line for each of the three music calls: play by type, play the current clip, and stop.
    EXPECT_EQ(log.Count("Bug : 배경음 채널이 없습니다"), 3);
    EXPECT_TRUE(audio->requests().empty());
}

TEST_F(SoundSystemTest, AnEffectIsChosenUniformlyFromTheSharedStream) {
    Init();
    const std::vector<SoundType> arr = {SoundType::SFX_hit_flesh0, SoundType::SFX_hit_flesh1, SoundType::SFX_hit_flesh2};

    // A copy of the generator foretells its next value without drawing from the shared one.
    Random before = engine.random();
    sound->PlaySFX_Func(std::vector<SoundType>{});
    EXPECT_TRUE(audio->requests().empty());
    // This comparison itself draws once from the engine's generator, so the copy for the main
    // check has to be taken after it.
    EXPECT_EQ(engine.random().NextU32(), before.NextU32());  // an empty array draws nothing

    Random expected = engine.random();
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) sound->PlaySFX_Func(arr);
    auto plays = Of(K::Play);
    ASSERT_EQ(plays.size(), static_cast<std::size_t>(kDraws));
    std::map<std::string, int> counts;
    for (int i = 0; i < kDraws; ++i) {
        // Each call must draw exactly once, as Range(0, 3), whose results index the three entries
        // 0 to 2. An extra draw or another way of choosing puts the copy out of step, and the
        // printed index shows where it began.
        EXPECT_EQ(plays[i].clip, ToName(arr[static_cast<std::size_t>(expected.Range(0, 3))])) << i;
        ++counts[std::string(plays[i].clip)];
    }
    ASSERT_EQ(counts.size(), 3u);
    // Each clip is expected 1000 times. The spread of such a count is about 26 (the root of 3000 *
    // 1/3 * 2/3), so 90 allows roughly three and a half times that.
    for (const auto& [clip, n] : counts) EXPECT_NEAR(n, kDraws / 3, 90) << clip;
}

}  // namespace
