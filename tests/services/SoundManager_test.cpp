// The name-based sound player: library look-ups, the effect ring, the cross-fade and its timing
// in game time, one-shot music, and time-limited and repeated effects.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "services/SoundLibrary.h"
#include "services/SoundManager.h"

namespace {

using K = AudioRequest::Kind;
constexpr std::int64_t kFrameUs = 20000;  // 0.02 s frames keep the counters away from their limits

// Each test gets its own engine, a headless back end that records audio requests so the tests can
// read them back, and a manager sharing one object with its library. The engine is declared first
// because the back end is installed on it and the constructor builds its objects in its scene.
struct SoundManagerTest : ::testing::Test {
    Engine engine{5};
    HeadlessAudio* audio = HeadlessAudio::Install(engine);
    SoundManager* sound = nullptr;
    SoundLibrary* library = nullptr;

    SoundManagerTest() {
        SceneObject* o = engine.scene().Create("SoundManager");
        // The object stays inactive until both components exist and the groups are filled in,
        // because the library reads its names on activation; groups set later would miss that
        // pass.
        o->SetActive(false);
        sound = o->AddComponent<SoundManager>();
        library = o->AddComponent<SoundLibrary>();
        library->soundGroups = {{"Theme", "BGM_Lobby"},
                                {"Shop", "BGM_Store"},
                                {"Boom", "SFX_explosion0"},
                                {"Fanfare", "SFX_UI_ItemAdded"}};
        o->SetActive(true);
        Frames(2);  // from here on a frame lasts 0.02 s
    }
    void Frames(int n) { engine.RunFrames(n, kFrameUs); }
    // Keeps the order in which the requests were recorded, which the ring and timing tests rely
    // on. A null player matches requests from every player.
    std::vector<AudioRequest> Of(K kind, const AudioPlayer* p = nullptr) const {
        std::vector<AudioRequest> out;
        for (const AudioRequest& r : audio->requests())
            if (r.kind == kind && (!p || r.player == p->id())) out.push_back(r);
        return out;
    }
    // Turns the player id in a request back into its slot in the effect ring. An id that is not an
    // effect player gives -1, so a wrong player fails the comparison instead of indexing out of
    // range.
    int FxIndex(int playerId) const {
        for (std::size_t i = 0; i < sound->fxSources.size(); ++i)
            if (sound->fxSources[i]->id() == playerId) return static_cast<int>(i);
        return -1;
    }
    AudioPlayer* Music(int i) const { return sound->musicSources[static_cast<std::size_t>(i)]; }
};

TEST_F(SoundManagerTest, CreationMakesTwoMusicAndTenEffectPlayersAndReadsTheLibrary) {
    EXPECT_EQ(SoundManager::Instance, sound);
    EXPECT_EQ(sound->soundLibrary, library);
    ASSERT_EQ(sound->musicSources.size(), 2u);
    ASSERT_EQ(sound->fxSources.size(), 10u);
    for (int i = 0; i < 2; ++i) {
        // Child names count from 1 while the vectors count from 0, so musicSources[0] is "Music
        // source_1".
        SceneObject* c = sound->gameObject()->FindChild("Music source_" + std::to_string(i + 1));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetComponent<AudioPlayer>(), Music(i));
        EXPECT_TRUE(Music(i)->loop);
    }
    for (int i = 0; i < 10; ++i) {
        SceneObject* c = sound->gameObject()->FindChild("FX source_" + std::to_string(i + 1));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetComponent<AudioPlayer>(), sound->fxSources[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(sound->fxSources[static_cast<std::size_t>(i)]->loop);
    }
    EXPECT_TRUE(audio->requests().empty());
}

TEST_F(SoundManagerTest, ARepeatedNameInTheLibraryKeepsItsFirstClip) {
    SceneObject* o = engine.scene().Create("Library");
    o->SetActive(false);
    SoundLibrary* other = o->AddComponent<SoundLibrary>();
    other->soundGroups = {{"Boom", "SFX_explosion0"}, {"Boom", "SFX_explosion1"}};
    // The capture has to exist before the activation below, since that is when the duplicate is
    // found and logged.
    LogCapture log;
    o->SetActive(true);
    EXPECT_EQ(log.Count("Bug : 사운드 이름이 중복되었습니다 : Boom"), 1);
    ASSERT_NE(other->GetClipFromName("Boom"), nullptr);
    EXPECT_EQ(*other->GetClipFromName("Boom"), "SFX_explosion0");
}

TEST_F(SoundManagerTest, UnknownNamesWriteTheErrorLineAndPlayNothing) {
    // Real music is started first so that a failed look-up has something it could wrongly disturb.
    // Clearing the requests afterwards leaves the final empty check to cover only the unknown
    // names.
    sound->PlayMusic("Theme", 0);
    audio->Clear();
    LogCapture log;
    sound->PlayMusic("Nope", 1);
    sound->PlaySound("Nope", 1);
    sound->PlayMusicOnce("Nope", 1);  // the music is left playing
    sound->PlaySoundLimitTime("Nope", 1, 1);
    sound->PlaySoundRepeat("Nope", 0.1f, 0.02f, 1);
    // Ten frames are 0.2 s, longer than the 0.1 s repeat, so a delayed play would have shown up by
    // now.
    Frames(10);
    EXPECT_GE(log.Count("Cannot Find Sound Name : Nope"), 5);
    EXPECT_TRUE(audio->requests().empty());
    EXPECT_TRUE(Music(sound->activeMusicIndex)->isPlaying());
    // A failed look-up must not use up a place in the ring.
    EXPECT_EQ(sound->currentFXIndex, 0);
}

TEST_F(SoundManagerTest, EffectsGoRoundTheTenPlayersStartingWithTheSecond) {
    for (int i = 0; i < 11; ++i) sound->PlaySound("Boom", 0.5f);
    auto shots = Of(K::OneShot);
    ASSERT_EQ(shots.size(), 11u);
    // The index moves on before it is used: from 0 the first effect lands on player 1, the tenth
    // wraps to 0 and the eleventh is back on 1.
    const int want[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(FxIndex(shots[i].player), want[i]);
        EXPECT_EQ(shots[i].clip, "SFX_explosion0");
        EXPECT_FLOAT_EQ(shots[i].volume, 0.5f);
    }
    EXPECT_EQ(sound->fxSources[1]->clip, "SFX_explosion0");
}

TEST_F(SoundManagerTest, MusicCrossFadesOverItsDurationInGameTime) {
    // The first fade: the previous player fades from its full volume while the other rises.
    sound->PlayMusic("Theme", 0.45f);
    AudioPlayer* theme = Music(1);
    AudioPlayer* idle = Music(0);
    EXPECT_EQ(sound->activeMusicIndex, 1);
    auto plays = Of(K::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].player, theme->id());
    EXPECT_EQ(plays[0].clip, "BGM_Lobby");
    EXPECT_TRUE(plays[0].loop);

    // p grows by frame time / duration from the call's frame on: 0.02 / 0.45 a frame.
    Frames(10);
    // Ten frames give eleven steps because the call itself makes the first: 11 * 0.02 / 0.45 is
    // about 0.489, leaving about 0.511 on the other player.
    EXPECT_NEAR(theme->volume(), 11 * 0.02f / 0.45f, 1e-4);
    EXPECT_NEAR(idle->volume(), 1 - 11 * 0.02f / 0.45f, 1e-4);

    // A pause freezes the fade.
    Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(theme->volume(), 11 * 0.02f / 0.45f, 1e-4);
    Time::SetTimeScale(1);
    // This makes 22 steps in all, a share of about 0.978, so the old player is still just audible.
    // One more step reaches about 1.022, which has to be held at exactly 1 and 0.
    Frames(11);
    EXPECT_GT(idle->volume(), 0.f);
    Frames(1);  // the 23rd step of the fade passes 1
    EXPECT_FLOAT_EQ(theme->volume(), 1);
    EXPECT_FLOAT_EQ(idle->volume(), 0);
    // Asks the back end as well, so a volume that changed only in the player object would not
    // pass.
    EXPECT_FLOAT_EQ(audio->VolumeOf(theme->id()), 1);

    // The exchange: the other player takes the new music and the theme fades out.
    sound->PlayMusic("Shop", 0.2f);
    EXPECT_EQ(sound->activeMusicIndex, 0);
    ASSERT_EQ(Of(K::Play, idle).size(), 1u);
    EXPECT_EQ(Of(K::Play, idle)[0].clip, "BGM_Store");
    engine.RunSeconds(0.2f, kFrameUs);
    EXPECT_FLOAT_EQ(idle->volume(), 1);
    EXPECT_FLOAT_EQ(theme->volume(), 0);

    // No fade time: the music changes hands at once.
    sound->PlayMusic("Theme", 0);
    EXPECT_FLOAT_EQ(theme->volume(), 1);
    EXPECT_FLOAT_EQ(idle->volume(), 0);
}

TEST_F(SoundManagerTest, MusicPlayedOnceStopsTheMusicAndRestartsItWhenTheClipEnds) {
    // The clip's length decides when the music returns, so it has to be set before the one-shot is
    // played.
    audio->SetClipLength("SFX_UI_ItemAdded", 1.5f);
    sound->PlayMusic("Theme", 0);
    AudioPlayer* theme = Music(sound->activeMusicIndex);
    audio->Clear();

    sound->PlayMusicOnce("Fanfare", 0.7f);
    ASSERT_EQ(audio->requests().size(), 2u);
    EXPECT_EQ(audio->requests()[0].kind, K::Stop);
    EXPECT_EQ(audio->requests()[0].player, theme->id());
    EXPECT_EQ(audio->requests()[1].kind, K::OneShot);
    EXPECT_EQ(audio->requests()[1].clip, "SFX_UI_ItemAdded");
    EXPECT_FLOAT_EQ(audio->requests()[1].volume, 0.7f);
    EXPECT_FALSE(theme->isPlaying());

    // The two runs bracket the 1.5 s clip: nothing restarts by 1.4 s, and the music is back by
    // 1.52 s.
    engine.RunSeconds(1.4f, kFrameUs);
    EXPECT_TRUE(Of(K::Play).empty());
    engine.RunSeconds(0.12f, kFrameUs);
    auto plays = Of(K::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].player, theme->id());
    EXPECT_EQ(plays[0].clip, "BGM_Lobby");
    EXPECT_TRUE(theme->isPlaying());
}

TEST_F(SoundManagerTest, ATimeLimitedEffectIsStoppedUnlessItsPlayerHasMovedOn) {
    // At 2 s the clip far outlasts the 0.5 s limit, so the player falling silent at 0.52 s can
    // only be the limit's doing.
    audio->SetClipLength("SFX_explosion0", 2);
    sound->PlaySoundLimitTime("Boom", 0.5f, 0.8f);
    // Read straight after the call, while currentFXIndex still names the player that took the
    // effect; the next effect would move it.
    AudioPlayer* fx = sound->fxSources[static_cast<std::size_t>(sound->currentFXIndex)];
    engine.RunSeconds(0.4f, kFrameUs);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(Of(K::Stop).empty());
    engine.RunSeconds(0.12f, kFrameUs);
    EXPECT_FALSE(fx->isPlaying());
    ASSERT_EQ(Of(K::Stop).size(), 1u);
    EXPECT_EQ(Of(K::Stop)[0].player, fx->id());

    // Ten more effects bring the ring back to that player before its limit: the newer sound stays.
    audio->Clear();
    sound->PlaySoundLimitTime("Boom", 0.5f, 1);
    // With ten players, the tenth of these lands on the slot the limited effect took. The 0.6 s
    // that follow run past its 0.5 s limit, so a stop aimed at the slot alone would cut off the
    // newer sound.
    for (int i = 0; i < 10; ++i) sound->PlaySound("Fanfare", 1);
    engine.RunSeconds(0.6f, kFrameUs);
    EXPECT_TRUE(Of(K::Stop).empty());
}

TEST_F(SoundManagerTest, ARepeatedEffectPlaysEveryTermForTheRepeatTimeAndFreezesInAPause) {
    sound->PlaySoundRepeat("Boom", 1.0f, 0.25f, 0.6f);
    // The 0.25 s term is 12.5 frames, so the first shot falls on the 13th frame and the pause
    // begins at the 20th, inside the second term.
    Frames(20);
    Time::SetTimeScale(0);
    Frames(50);
    EXPECT_EQ(Of(K::OneShot).size(), 1u);
    Time::SetTimeScale(1);
    // Brings the running time to 80 frames, or 1.6 s. A fourth shot would be due at 1.04 s, past
    // the 1 s repeat time, so it must not appear.
    Frames(60);

    auto shots = Of(K::OneShot);
    ASSERT_EQ(shots.size(), 3u);  // at 0.26, 0.52 and 0.78 s of the 1 s
    for (const AudioRequest& r : shots) {
        EXPECT_EQ(r.clip, "SFX_explosion0");
        EXPECT_FLOAT_EQ(r.volume, 0.6f);
    }
    // 13 frames apart when running; the 50 paused frames lie between the first two.
    EXPECT_EQ(shots[1].frame - shots[0].frame, 13 + 50);
    EXPECT_EQ(shots[2].frame - shots[1].frame, 13);
}

}  // namespace
