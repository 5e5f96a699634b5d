// The sound synthesiser: recipes that are wrong stop with a message naming the field, effects
// land where their layers say at the level they ask for, music loops wrap their tails round to the
// start, rendering is deterministic, and the WAV files and the checker hold up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "check.h"
#include "dsp.h"
#include "recipe.h"
#include "render.h"
#include "support/temp_dir.h"
#include "wav.h"

namespace {

using namespace synth;

// The parser is always given "test.json" as the file name, which is why the expected messages
// below begin with it. A RecipeError passes straight through to the caller.
Clip RenderText(const std::string& json, const std::string& name = "Test") {
    return Render(ParseRecipe(json, name, "test.json"));
}

// Peak of one channel over [from, to) seconds.
float PeakBetween(const Clip& clip, double from, double to, int channel = 0) {
    // Samples are interleaved, so channel c of frame i sits at i * channels + c. The end is
    // clamped to the clip, and an empty range yields 0; a check for silence therefore proves
    // something only if its range lies inside the clip.
    float peak = 0;
    const auto begin = static_cast<std::size_t>(from * clip.sampleRate);
    const auto end = std::min(clip.Frames(), static_cast<std::size_t>(to * clip.sampleRate));
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::fabs(clip.samples[i * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(channel)]));
    return peak;
}

TEST(SoundRecipe, FaultsNameTheFileAndTheField) {
    const std::string bar = "x . . . . . . . . . . . . . . .";
    // Wraps the given patterns and song in an otherwise valid music recipe whose one instrument is
    // "drum", so the fault under test can only come from those two arguments.
    auto music = [&](const std::string& patterns, const std::string& song) {
        return R"({"kind": "music", "tempo": 120, "instruments": {"drum": {"wave": "noise"}},
                   "patterns": )" + patterns + R"(, "song": )" + song + "}";
    };
    struct Case {
        std::string json;
        std::string fragment;
    };
    // Each recipe holds one fault, so the message cannot be about something else. The bar string
    // has 16 steps; in the last case pattern a has three bars, 48 steps, and b has two, 32, and 48
    // is not a multiple of 32.
    const std::vector<Case> cases = {
        {R"({"kind": "effect", "layers": [{"wave": "sqare", "length": 0.1}]})",
         "test.json: layers[0].wave: unknown value \"sqare\""},
        {R"({"kind": "effect", "layers": [{"wave": "noise", "length": 0.1,
             "filter": {"type": "lowpass", "cutoff": 500, "qq": 1}}]})",
         "test.json: layers[0].filter.qq: unknown field"},
        {R"({"kind": "effect", "layers": [{"wave": "noise"}]})", "test.json: layers[0]: missing field \"length\""},
        {R"({"kind": "effect", "layers": [{"wave": "noise", "length": 0.3, "amp": [[0, 0], [0.1, 1], [0.05, 0]]}]})",
         "test.json: layers[0].amp[2]: time goes back"},
        {R"({"kind": "effect", "layers": [{"wave": "sine", "length": 0.1, "freq": 0}]})",
         "test.json: layers[0].freq: must be from"},
        {R"({"kind": "song"})", "test.json: kind: unknown kind \"song\""},
        {R"({"kind": "effect", "layers": [ )", "test.json: not valid JSON"},
        {music(R"({"a": {"instrument": "drum", "notes": "x . . . . . . . . . . . . . ."}})", R"([{"play": ["a"]}])"),
         "test.json: patterns.a.notes: holds 15 steps, not whole bars of 16"},
        {music(R"({"a": {"instrument": "drum", "notes": "- . . . . . . . . . . . . . . ."}})", R"([{"play": ["a"]}])"),
         "\"-\" at step 0 holds nothing"},
        {music(R"({"a": {"instrument": "drum", "notes": "H4 . . . . . . . . . . . . . . ."}})", R"([{"play": ["a"]}])"),
         "\"H4\" at step 0 is no note"},
        {music(R"({"a": {"instrument": "bell", "notes": ")" + bar + R"("}})", R"([{"play": ["a"]}])"),
         "test.json: patterns.a.instrument: no instrument \"bell\""},
        {music(R"({"a": {"instrument": "drum", "notes": ")" + bar + R"("}})", R"([{"play": ["nope"]}])"),
         "test.json: song[0].play[0]: no pattern \"nope\""},
        {music(R"({"a": {"instrument": "drum", "notes": ")" + bar + " " + bar + " " + bar + R"("},
                   "b": {"instrument": "drum", "notes": ")" + bar + " " + bar + R"("}})",
               R"([{"play": ["a", "b"]}])"),
         "pattern \"b\" (32 steps) does not fit the part's 48 steps evenly"},
    };
    for (const Case& c : cases) {
        try {
            ParseRecipe(c.json, "Test", "test.json");
            // Reached only if the parser did not throw. ADD_FAILURE does not leave the test, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const RecipeError& e) {
            // Looks for a fragment rather than the whole text, so wording around the field name
            // and the reason may change.
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos)
                << "message: " << e.what() << "\nexpected: " << c.fragment;
        }
    }
}

TEST(SoundRecipe, NoteNamesFollowMidiNumbering) {
    // A key is (octave + 1) * 12 plus the semitone above C: Bb2 is 3 * 12 + 10 = 46 and G9 is 10 *
    // 12 + 7 = 127, the top of the range. G#9 would be 128, so like the malformed names it gives
    // -1.
    const std::vector<std::pair<std::string, int>> cases = {
        {"C4", 60}, {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"C-1", 0}, {"G9", 127},
        {"H4", -1}, {"C", -1}, {"C#", -1}, {"c4", -1}, {"C44", -1}, {"G#9", -1}};
    for (const auto& [text, key] : cases) EXPECT_EQ(ParseNoteName(text), key) << text;
    EXPECT_NEAR(KeyToHz(69), 440.0f, 1e-3f);
    // Twelve keys down is one octave, which halves the frequency.
    EXPECT_NEAR(KeyToHz(57), 220.0f, 1e-3f);
}

TEST(SoundEffect, LayersSoundWhereTheyAreAndThePeakIsTheRecipes) {
    Clip clip = RenderText(R"({"kind": "effect", "peak_db": -3,
        "layers": [{"wave": "square", "freq": 600, "start": 0.1, "length": 0.2}]})");
    EXPECT_EQ(clip.channels, 1);
    // The recipe gives no length of its own, so the clip ends with its layer: 0.1 s start plus 0.2
    // s length.
    EXPECT_EQ(clip.Frames(), static_cast<std::size_t>(0.3 * kSampleRate));
    // Exactly zero, not just quiet: nothing may sound before the layer starts. The range stops 1
    // ms short of it to stay clear of rounding to a frame.
    EXPECT_EQ(PeakBetween(clip, 0, 0.099), 0.0f);
    EXPECT_NEAR(PeakBetween(clip, 0, 0.3), DbToGain(-3), 1e-4);
    // Measured well inside the layer, so that the level is not owed to a single spike at its
    // edges.
    EXPECT_GT(PeakBetween(clip, 0.15, 0.25), 0.5f);
    // The layer's cut is faded, so the last sample is quiet.
    EXPECT_LT(std::fabs(clip.samples.back()), 0.05f);
}

TEST(SoundEffect, RepeatsFireAtTheirIntervalAndFade) {
    Clip clip = RenderText(R"({"kind": "effect", "length": 0.4,
        "layers": [{"wave": "noise", "length": 0.02, "amp": [[0, 1], [0.02, 0]],
                    "repeat": {"count": 4, "interval": 0.1, "fade": 0.5}}]})");
    // The shots start at 0, 0.1, 0.2 and 0.3 s and last 0.02 s each.
    for (int shot = 0; shot < 4; ++shot) {
        const double at = 0.1 * shot;
        const float burst = PeakBetween(clip, at, at + 0.02);
        EXPECT_GT(burst, 0.05f) << "shot " << shot;
        // The gap is read with 5 ms to spare on both sides. After the last shot it runs from 0.325
        // to 0.395 s, still inside the 0.4 s clip.
        EXPECT_EQ(PeakBetween(clip, at + 0.025, at + 0.095), 0.0f) << "after shot " << shot;
        if (shot > 0) {
            // Compares with the 0.02 s window of the shot before, so each burst has to be quieter
            // than its predecessor, not merely quieter than the first.
            EXPECT_LT(burst, PeakBetween(clip, at - 0.1, at - 0.08)) << "shot " << shot;
        }
    }
}

// One bar at 120 beats per minute is 2 s. A note on the last step rings on past the end: its
// tail must come round into the start, or the loop would drop out at every repeat.
TEST(SoundMusic, TailsOfTheLastStepComeRoundIntoTheStart) {
    Clip clip = RenderText(R"({"kind": "music", "tempo": 120, "peak_db": -6,
        "instruments": {"pad": {"wave": "sine", "amp": {"attack": 0.01, "decay": 0, "sustain": 1, "release": 0.4}}},
        "patterns": {"a": {"instrument": "pad", "notes": ". . . . . . . . . . . . . . . A4"}},
        "song": [{"play": ["a"]}]})");
    ASSERT_EQ(clip.channels, 2);
    // The length is the bar's alone: the release must not make the clip longer, or the loop would
    // no longer repeat in time.
    ASSERT_EQ(clip.Frames(), static_cast<std::size_t>(2 * kSampleRate));
    EXPECT_GT(PeakBetween(clip, 0, 0.05), 0.1f);        // the release, wrapped
    // The note sits on step 15, which starts at 15 * 0.125 = 1.875 s, and its 0.4 s release has
    // died away by 0.5 s after the wrap.
    EXPECT_EQ(PeakBetween(clip, 0.5, 1.8), 0.0f);       // nothing else plays
    EXPECT_NEAR(PeakBetween(clip, 0, 2), DbToGain(-6), 1e-4);
    // Across the seam the sine runs on: the jump is one sample's worth of a 440 Hz wave.
    const std::size_t last = clip.samples.size() - 2;
    // With two interleaved channels, size - 2 is the left sample of the final frame, and it is
    // compared with the left sample of the first.
    EXPECT_LT(std::fabs(clip.samples[last] - clip.samples[0]), 0.05f);
}

TEST(SoundMusic, EchoOfTheEndRepeatsAtTheStart) {
    Clip clip = RenderText(R"({"kind": "music", "tempo": 120,
        "instruments": {"blip": {"wave": "square", "gate": 0.5, "pan": -1,
                                 "amp": {"attack": 0.001, "decay": 0.02, "sustain": 0, "release": 0.005},
                                 "echo": {"steps": 2, "feedback": 0, "mix": 0.5}}},
        "patterns": {"a": {"instrument": "blip", "notes": ". . . . . . . . . . . . . . . C5"}},
        "song": [{"play": ["a"]}]})");
    // A sixteenth of a 2 s bar, in seconds.
    const double step = 0.125;
    EXPECT_GT(PeakBetween(clip, 15 * step, 16 * step), 0.1f);    // the note
    // The note is on step 15, so its echo falls on step 17, which is step 1 of the 16-step loop.
    EXPECT_GT(PeakBetween(clip, 1 * step, 1.4 * step), 0.02f);   // its echo two steps on, wrapped
    // A feedback of 0 allows one echo only; a second one would break this silence or show that the
    // delay is wrong.
    EXPECT_EQ(PeakBetween(clip, 4 * step, 12 * step), 0.0f);
    EXPECT_EQ(PeakBetween(clip, 0, 2, 1), 0.0f);                 // panned hard left
}

// Zero crossings of channel 0 over [from, to): twice the pitch of a sine per second.
int CrossingsBetween(const Clip& clip, double from, double to) {
    // Steps through the samples two at a time, so the clip must be stereo, and unlike PeakBetween
    // it does not clamp, so the range must lie inside the clip. A sample of exactly 0 counts as
    // positive, which makes a wave passing through zero count once.
    int count = 0;
    const auto begin = static_cast<std::size_t>(from * clip.sampleRate);
    const auto end = static_cast<std::size_t>(to * clip.sampleRate);
    for (std::size_t i = begin + 1; i < end; ++i) {
        const float a = clip.samples[(i - 1) * 2], b = clip.samples[i * 2];
        if ((a < 0) != (b < 0)) ++count;
    }
    return count;
}

TEST(SoundMusic, ChordsStepThroughTheirKeysAtTheArpRateOrSoundTogether) {
    // The rate is pasted in as JSON text, so the two clips differ in nothing else. The lone chord
    // has to go on sounding beyond 0.29 s, the latest point read below.
    auto render = [](const std::string& arpRate) {
        return RenderText(R"({"kind": "music", "tempo": 120,
            "instruments": {"arp": {"wave": "sine", "arp_rate": )" + arpRate + R"(, "gate": 1,
                                    "amp": {"attack": 0.001, "decay": 0, "sustain": 1, "release": 0.001}}},
            "patterns": {"a": {"instrument": "arp", "grid": 16, "notes": "C4/C5"}},
            "song": [{"play": ["a"]}]})");
    };
    Clip stepped = render("10");
    // 10 keys a second: C4 (261.6 Hz) in the first tenth, C5 an octave up in the next.
    EXPECT_NEAR(CrossingsBetween(stepped, 0.01, 0.09), 2 * 261.6 * 0.08, 3);
    // Each window keeps 10 ms away from the change of key. The expected counts are about 42 for C4
    // and 84 for C5; the tolerance of 3 allows for waves cut at the window's ends but is far too
    // small to confuse the two.
    EXPECT_NEAR(CrossingsBetween(stepped, 0.11, 0.19), 2 * 523.3 * 0.08, 3);
    // After the last key of the chord the stepping begins again at the first.
    EXPECT_NEAR(CrossingsBetween(stepped, 0.21, 0.29), 2 * 261.6 * 0.08, 3);
    // Together, the octave rides on the root: the same shape in every tenth.
    Clip together = render("0");
    // If the keys still took turns, these two windows would hold about 42 and 84 crossings.
    EXPECT_EQ(CrossingsBetween(together, 0.01, 0.09), CrossingsBetween(together, 0.11, 0.19));
}

TEST(SoundRender, EveryContentRecipeRendersTheSameInAnyOrder) {
    std::vector<Recipe> recipes = LoadRecipes(COOPRAID_SOUND_RECIPE_DIR);
    // Without this an empty folder would pass, as both loops would have nothing to compare.
    ASSERT_FALSE(recipes.empty());
    std::vector<std::vector<std::int16_t>> forward;
    for (const Recipe& r : recipes) forward.push_back(ToPcm(Render(r)).samples);
    // Going backwards gives the recipes different predecessors, so state left over from one render
    // would show up in another. The test i-- > 0 compares before it decrements, which lets the
    // unsigned index reach 0 and stop. Whole vectors are compared inside EXPECT_TRUE so that a
    // failure prints the recipe's name rather than every sample.
    for (std::size_t i = recipes.size(); i-- > 0;)
        EXPECT_TRUE(ToPcm(Render(recipes[i])).samples == forward[i]) << recipes[i].name << " differs between runs";
}

TEST(SoundWav, WritesCanonicalPcmAndRejectsBrokenFiles) {
    Pcm pcm;
    pcm.sampleRate = kSampleRate;
    pcm.channels = 2;
    // Three stereo frames, 12 bytes, including both ends of the 16-bit range.
    pcm.samples = {0, 1, -1, 32767, -32768, 1234};
    const std::vector<std::uint8_t> bytes = EncodeWav(pcm);
    ASSERT_EQ(bytes.size(), 44u + 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out the 8 bytes of its own tag and size field: 56 - 8 = 48. The two low
    // bytes are enough for so small a value.
    EXPECT_EQ(bytes[4] | (bytes[5] << 8), 36 + 12);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[32], 4);   // block align: 2 channels x 2 bytes
    EXPECT_EQ(bytes[34], 16);  // bits
    // 32767 is the fourth sample, so it starts 3 * 2 = 6 bytes after the 44-byte header.
    EXPECT_EQ(bytes[44 + 6], 0xff);  // 32767, little-endian
    EXPECT_EQ(bytes[44 + 7], 0x7f);

    Pcm back;
    std::string error;
    ASSERT_TRUE(DecodeWav(bytes, back, error)) << error;
    EXPECT_EQ(back.sampleRate, kSampleRate);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, pcm.samples);

    struct Broken {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* fragment;
    };
    // Changes one byte in a copy, so every broken file differs from the good one in a single
    // place.
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = bytes;
        b[at] = value;
        return b;
    };
    // Drops the last sample while the header still promises 48 bytes after its size field; only 46
    // are left.
    std::vector<std::uint8_t> truncated(bytes.begin(), bytes.end() - 2);
    // Byte 34 holds the bit depth, byte 8 the first letter of "WAVE", and byte 40 the low byte of
    // the data size, which then claims 200 bytes where 12 follow. The RIFF size stays right in
    // that last case, so the chunk itself has to be checked.
    const std::vector<Broken> broken = {
        {"truncated", truncated, "RIFF size"},
        {"8-bit", with(34, 8), "not 16-bit PCM"},
        {"not wave", with(8, 'X'), "not a RIFF/WAVE file"},
        {"data past the end", with(40, 200), "chunk runs past the end"},
    };
    for (const Broken& b : broken) {
        Pcm ignored;
        std::string why;
        EXPECT_FALSE(DecodeWav(b.bytes, ignored, why)) << b.what;
        EXPECT_NE(why.find(b.fragment), std::string::npos) << b.what << ": " << why;
    }
}

TEST(SoundCheck, ReportsEachKindOfBadClip) {
    TempDir dir;
    // Writes a sine to every channel alike; level is the share of full scale, so 0.001 peaks at
    // about 33 out of 32767 and 1.0 reaches the limit.
    auto write = [&](const std::string& name, int channels, double seconds, double level) {
        Pcm pcm;
        pcm.sampleRate = kSampleRate;
        pcm.channels = channels;
        const auto frames = static_cast<std::size_t>(seconds * kSampleRate);
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                pcm.samples.push_back(static_cast<std::int16_t>(std::lround(level * 32767 * std::sin(0.05 * static_cast<double>(i)))));
        WriteWav(dir.path() / (name + ".wav"), pcm);
    };
    // Each bad clip departs from the good ones in one respect only: level, length or channel
    // count. "Missing" is deliberately not written.
    write("Good", 1, 0.5, 0.89);
    write("GoodLoop", 2, 25, 0.5);
    write("Silent", 1, 0.5, 0.001);
    write("Clipped", 1, 0.5, 1.0);
    write("LongEffect", 1, 3, 0.5);
    write("ShortLoop", 2, 8, 0.5);
    write("StereoEffect", 2, 0.5, 0.5);

    struct Case {
        ClipExpectation clip;
        const char* fragment;  // "" = no problem
    };
    // The flag says whether the clip is expected to be a music loop. It decides which rules apply:
    // two channels are fine for GoodLoop but a problem for StereoEffect.
    const std::vector<Case> cases = {
        {{"Good", false}, ""},
        {{"GoodLoop", true}, ""},
        {{"Missing", false}, "missing"},
        {{"Silent", false}, "silent"},
        {{"Clipped", false}, "clipped"},
        {{"LongEffect", false}, "effect lasts 3.000 s"},
        {{"ShortLoop", true}, "music loop lasts 8.00 s"},
        {{"StereoEffect", false}, "not mono"},
    };
    std::vector<ClipExpectation> expected;
    // Keeps the order of the cases, because the reports are matched to them by index below.
    for (const Case& c : cases) expected.push_back(c.clip);
    const std::vector<ClipReport> reports = CheckClips(dir.path(), expected);
    ASSERT_EQ(reports.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string fragment = cases[i].fragment;
        const auto& problems = reports[i].problems;
        if (fragment.empty()) {
            EXPECT_TRUE(problems.empty()) << cases[i].clip.name << ": " << (problems.empty() ? "" : problems[0]);
        } else {
            // Exactly one problem: a single flaw must not set off a second complaint. It is an
            // ASSERT because the next line reads problems[0], which an empty list does not have.
            ASSERT_EQ(problems.size(), 1u) << cases[i].clip.name;
            EXPECT_NE(problems[0].find(fragment), std::string::npos) << cases[i].clip.name << ": " << problems[0];
        }
    }
}

}  // namespace
