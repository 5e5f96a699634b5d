// The SDL_mixer back end on SDL's dummy driver (a device that plays into nothing) and without any
// device at all: clips by name from a folder, lengths from the WAV files, play and stop per player.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"
#include "support/temp_dir.h"

namespace {

// A silent 16-bit mono WAV of `samples` samples at 22050 Hz.
void WriteWav(const std::filesystem::path& path, std::uint32_t samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t data = samples * 2;
    out.write("RIFF", 4), u32(36 + data), out.write("WAVE", 4);
    out.write("fmt ", 4), u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
    out.write("data", 4), u32(data);
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 50) * 300));
}

class SdlAudio : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override { WriteWav(dir.path() / "SFX_test.wav", 22050 / 2); }
};

}  // namespace

TEST_F(SdlAudio, DummyDevicePlaysStopsAndKnowsLengths) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LogCapture log;
    SdlMixerAudio audio(dir.path().string());
    ASSERT_FALSE(audio.muted());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(audio.LoadClip("SFX_missing"));
    ASSERT_TRUE(audio.LoadClip("SFX_test"));
    EXPECT_NEAR(audio.ClipLength("SFX_test"), 0.5f, 0.01f);

    audio.Apply({AudioRequest::Kind::Play, 1, "SFX_test", 1.f, true, 0});
    audio.Apply({AudioRequest::Kind::OneShot, 2, "SFX_test", 0.5f, false, 0});
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_TRUE(audio.IsPlaying(2));
    EXPECT_FALSE(audio.IsPlaying(3));
    audio.Apply({AudioRequest::Kind::Stop, 1, "SFX_test", 1.f, false, 0});
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_TRUE(audio.IsPlaying(2));  // another player's one-shot sounds on
    audio.Release(2);
    EXPECT_FALSE(audio.IsPlaying(2));
    // More players than the first channels: every one still gets a channel of its own.
    for (int p = 10; p < 80; ++p) audio.Apply({AudioRequest::Kind::Play, p, "SFX_test", 1.f, true, 0});
    for (int p = 10; p < 80; ++p) EXPECT_TRUE(audio.IsPlaying(p)) << p;
}

TEST_F(SdlAudio, NoDeviceCarriesOnMutedWithOneWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    SdlMixerAudio audio(dir.path().string());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(audio.muted());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("playing muted"));
    // Muted, the game still sees how long its clips last.
    ASSERT_TRUE(audio.LoadClip("SFX_test"));
    EXPECT_NEAR(audio.ClipLength("SFX_test"), 0.5f, 0.01f);
    audio.Apply({AudioRequest::Kind::Play, 1, "SFX_test", 1.f, false, 0});
    EXPECT_TRUE(audio.IsPlaying(1));
    audio.Apply({AudioRequest::Kind::Stop, 1, "SFX_test", 1.f, false, 0});
    EXPECT_FALSE(audio.IsPlaying(1));
    EXPECT_EQ(log.Lines().size(), 1u);
}
