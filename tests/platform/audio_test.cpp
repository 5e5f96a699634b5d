// Audio players against the headless back end: what is requested, in which order, and how long
// a clip counts as playing on the real clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/scene_object.h"

namespace {

// Twenty milliseconds a frame, so a clip of 0.5 s lasts exactly 25 frames.
constexpr std::int64_t kFrameUs = 20000;

// Members are built in declaration order: the engine has to stand before Install puts the back end
// into it, so keep these two lines in this order.
struct AudioTest : ::testing::Test {
    Engine engine{3};
    HeadlessAudio* audio = HeadlessAudio::Install(engine);

    AudioPlayer* NewPlayer(const char* name, const char* clip, bool loop) {
        AudioPlayer* p = engine.scene().Create(name)->AddComponent<AudioPlayer>();
        p->clip = clip;
        p->loop = loop;
        return p;
    }
    void Seconds(float s) { engine.RunSeconds(s, kFrameUs); }
};

// Thousands of battles ask for millions of sounds: the record keeps the latest, in order, and
// stops growing; the clip a request names is the same text however the caller spelled it.
TEST_F(AudioTest, TheRecordKeepsTheLatestRequestsAndStaysBounded) {
    AudioPlayer* fx = NewPlayer("Fx", "SFX_Character_Attack_Sword", false);
    const std::size_t keep = HeadlessAudio::kKeptRequests;
    // Five times the kept amount, so the record has to be trimmed again and again, plus a few more
    // so that the run does not stop on a multiple of it.
    const std::size_t total = 5 * keep + 7;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < total; ++i) {
        if (i % 100 == 0) engine.RunFrame(kFrameUs);
        // The name is a temporary string that dies after the call, so a request cannot simply
        // point at the caller's text. The two names alternate, which the order check below relies
        // on.
        fx->PlayOneShot(std::string("SFX_Hit_") + (i % 2 ? "Heavy_Metal" : "Light_Wood"));
        // Capacity, not size: it shows the memory held at the peak, even if the record is trimmed
        // right afterwards.
        largest = std::max(largest, audio->requests().capacity());
    }
    const auto& r = audio->requests();
    EXPECT_EQ(audio->requestCount(), total);
    EXPECT_GE(r.size(), keep);
    EXPECT_LE(largest, 2 * keep);
    EXPECT_EQ(r.back().clip, (total - 1) % 2 ? "SFX_Hit_Heavy_Metal" : "SFX_Hit_Light_Wood");
    // No frame runs after the last request, so its stamp has to equal the current count.
    EXPECT_EQ(r.back().frame, engine.time().frameCount);
    // Neighbours always differ in the input, so one dropped request would put two equal names side
    // by side.
    for (std::size_t i = 1; i < r.size(); ++i) ASSERT_NE(r[i].clip, r[i - 1].clip) << "in order, none lost: " << i;
    // Requests two apart name the same clip. Comparing the data pointers, not the characters,
    // shows that both share one stored text.
    EXPECT_EQ(r[r.size() - 1].clip.data(), r[r.size() - 3].clip.data());
    audio->Clear();
    EXPECT_TRUE(audio->requests().empty());
    EXPECT_EQ(audio->requestCount(), 0u);
}

TEST_F(AudioTest, RequestsAreRecordedInOrderWithClipLoopVolumeAndPlayer) {
    // Two frames pass first, so the frame expected below is 2 and cannot be mistaken for a zero
    // that was never filled in.
    engine.RunFrames(2, kFrameUs);
    AudioPlayer* music = NewPlayer("Music", "BGM_Lobby", true);
    AudioPlayer* fx = NewPlayer("Fx", "SFX_btn_press", false);
    music->SetVolume(0.5f);
    music->Play();
    fx->PlayOneShot("SFX_box_open", 0.25f);
    fx->SetVolume(3);   // clamped to the volume it has: nothing to ask
    fx->SetVolume(-1);  // clamped to 0
    music->Stop();

    using K = AudioRequest::Kind;
    const auto& r = audio->requests();
    ASSERT_EQ(r.size(), 5u);
    // A Volume request names the player's own clip, even after a one-shot of another clip, and
    // carries no loop flag although the music loops. The one-shot carries the clip and volume it
    // was called with.
    struct Want {
        K kind;
        int player;
        const char* clip;
        float volume;
        bool loop;
    } want[] = {
        {K::Volume, music->id(), "BGM_Lobby", 0.5f, false}, {K::Play, music->id(), "BGM_Lobby", 0.5f, true},
        {K::OneShot, fx->id(), "SFX_box_open", 0.25f, false}, {K::Volume, fx->id(), "SFX_btn_press", 0.f, false},
        {K::Stop, music->id(), "BGM_Lobby", 0.5f, false},
    };
    for (std::size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(ToString(r[i]));
        EXPECT_EQ(r[i].kind, want[i].kind);
        EXPECT_EQ(r[i].player, want[i].player);
        EXPECT_EQ(r[i].clip, want[i].clip);
        EXPECT_FLOAT_EQ(r[i].volume, want[i].volume);
        EXPECT_EQ(r[i].loop, want[i].loop);
        EXPECT_EQ(r[i].frame, 2);
    }
    EXPECT_FLOAT_EQ(fx->volume(), 0);
    EXPECT_FLOAT_EQ(audio->VolumeOf(music->id()), 0.5f);
    EXPECT_NE(music->id(), fx->id());
}

TEST_F(AudioTest, AClipOfKnownLengthEndsByItselfOnTheRealClock) {
    engine.RunFrames(1, kFrameUs);  // the first frame has no length
    audio->SetClipLength("SFX_explosion0", 0.5f);
    audio->SetClipLength("BGM_Lobby", 0.5f);
    AudioPlayer* once = NewPlayer("Once", "SFX_explosion0", false);
    AudioPlayer* looped = NewPlayer("Looped", "BGM_Lobby", true);
    AudioPlayer* unknown = NewPlayer("Unknown", "SFX_hit_flesh0", false);
    AudioPlayer* shot = NewPlayer("Shot", "", false);
    once->Play();
    looped->Play();
    unknown->Play();
    shot->PlayOneShot("SFX_explosion0");
    EXPECT_EQ(audio->ClipLength("SFX_explosion0"), 0.5f);
    // A clip whose length was never set reports 0, which means unknown, not over at once: its
    // player below goes on until it is stopped.
    EXPECT_EQ(AudioPlayer::ClipLength("SFX_hit_flesh0"), 0.f);

    Time::SetTimeScale(0);  // a pause does not hold a sound card back
    // 24 frames are 0.48 s, just short of the clip's 0.5 s; the one frame after this reaches the
    // end.
    engine.RunFrames(24, kFrameUs);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_TRUE(shot->isPlaying());
    engine.RunFrames(1, kFrameUs);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FALSE(shot->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_TRUE(unknown->isPlaying());

    unknown->Stop();
    EXPECT_FALSE(unknown->isPlaying());
    once->Play();  // played again: from the start
    // 20 frames are 0.4 s, within the clip when counted from the second Play. Counted from the
    // first, 0.9 s would have passed and the clip would be over.
    engine.RunFrames(20, kFrameUs);
    EXPECT_TRUE(once->isPlaying());
}

TEST_F(AudioTest, StopEndsOneShotsAndADeactivatedPlayerFallsSilent) {
    AudioPlayer* p = NewPlayer("P", "SFX_btn_card", false);
    p->PlayOneShot("SFX_box_open");
    EXPECT_TRUE(p->isPlaying());
    p->Stop();
    EXPECT_FALSE(p->isPlaying());

    p->Play();
    // Empties the record, so that whatever is found below was caused by the deactivation alone.
    audio->Clear();
    p->gameObject()->SetActive(false);
    EXPECT_FALSE(p->isPlaying());
    ASSERT_EQ(audio->requests().size(), 1u);
    EXPECT_EQ(audio->requests()[0].kind, AudioRequest::Kind::Stop);

    audio->Clear();
    p->gameObject()->SetActive(true);
    EXPECT_TRUE(audio->requests().empty());  // not a player that starts by itself
}

TEST_F(AudioTest, PlayersThatStartByThemselvesAndCopiesOfThem) {
    SceneObject* templ = engine.scene().Create("Template");
    // Switched off before the player is added, so nothing can start while its clip, loop and
    // playOnAwake are still being filled in.
    templ->SetActive(false);
    AudioPlayer* p = templ->AddComponent<AudioPlayer>();
    p->clip = "BGM_Store";
    p->loop = true;
    p->playOnAwake = true;
    EXPECT_TRUE(audio->requests().empty());

    SceneObject* copy = templ->Instantiate(nullptr);
    copy->SetActive(true);
    AudioPlayer* c = copy->GetComponent<AudioPlayer>();
    ASSERT_EQ(audio->requests().size(), 1u);
    // The copy takes over the clip and the flags but gets an id of its own; otherwise requests of
    // copy and template could not be told apart.
    EXPECT_NE(c->id(), p->id());
    EXPECT_EQ(audio->requests()[0].player, c->id());
    EXPECT_TRUE(audio->requests()[0].loop);
    EXPECT_TRUE(c->isPlaying());
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(c->playCount(), 1u);
}

TEST(AudioBackendTest, WithoutABackEndNothingIsHeardAndTheEngineTakesItsBackEndAlong) {
    {
        // This engine lives in its own block so that its destruction can be observed: the back end
        // must be gone right after the closing brace, and the player pointer with it.
        Engine engine;
        HeadlessAudio* audio = HeadlessAudio::Install(engine);
        EXPECT_EQ(AudioPlayer::Backend(), audio);
        AudioPlayer* kept = engine.scene().Create("P")->AddComponent<AudioPlayer>();
        kept->clip = "SFX_btn_press";
        kept->Play();
        EXPECT_TRUE(kept->isPlaying());
    }
    EXPECT_EQ(AudioPlayer::Backend(), nullptr);

    // A second engine without Install: Play is accepted but starts nothing, and the clip queries
    // answer false and 0.
    Engine engine;
    AudioPlayer* p = engine.scene().Create("P")->AddComponent<AudioPlayer>();
    p->clip = "SFX_btn_press";
    p->Play();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FALSE(AudioPlayer::LoadClip("SFX_btn_press"));
    EXPECT_EQ(AudioPlayer::ClipLength("SFX_btn_press"), 0.f);
}

}  // namespace
