// The music sequencer: walks the song's parts, loops each pattern to the length of its part and
// renders every note of every track into that instrument's own buffer. The buffers are circular
// (as long as the song), so a note still sounding at the end lands at the start, and each
// instrument's echo runs on the loop as it will be heard repeating. Then tracks are panned and
// mixed to stereo and the whole is scaled to its peak.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp.h"
#include "render.h"

namespace synth {
namespace {

constexpr float kMinAttack = 0.001f;  // a key struck at full level clicks

// 0..1 on a fast-then-slow exponential path, as decays and releases of real instruments run.
float Settle(float u) {
    constexpr float k = 5;
    static const float norm = 1 / (1 - std::exp(-k));
    return (1 - std::exp(-k * std::clamp(u, 0.0f, 1.0f))) * norm;
}

float HeldLevel(const Adsr& a, float t) {
    const float attack = std::max(a.attack, kMinAttack);
    if (t < attack) return t / attack;
    if (a.decay <= 0) return a.sustain;
    return a.sustain + (1 - a.sustain) * (1 - Settle((t - attack) / a.decay));
}

float AdsrAt(const Adsr& a, float t, float gate) {
    if (t < gate) return HeldLevel(a, t);
    if (a.release <= 0) return 0;
    const float r = (t - gate) / a.release;
    return r >= 1 ? 0 : HeldLevel(a, gate) * (1 - Settle(r));
}

struct NoteEvent {
    std::vector<float> keys;
    float velocity;
    float gate;  // seconds the key is held
    std::uint64_t seed;
};

// Renders one note of the instrument into `scratch` (resized to the note's whole life).
void RenderNote(const Instrument& ins, const NoteEvent& note, std::vector<float>& scratch) {
    float release = 0;
    for (const auto& layer : ins.layers) release = std::max(release, layer.amp.release);
    const auto n = static_cast<std::size_t>(std::ceil((note.gate + release) * kSampleRate)) + 1;
    scratch.assign(n, 0.0f);

    std::vector<float> pitch(n), freq(n), amp(n);
    const bool arpeggio = ins.arpRate > 0 && note.keys.size() > 1;
    // Stepping through a chord makes one voice; otherwise each key of a chord is a voice.
    const std::size_t voices = arpeggio ? 1 : note.keys.size();
    for (std::size_t li = 0; li < ins.layers.size(); ++li) {
        const InstrumentLayer& layer = ins.layers[li];
        FillEnvelope(layer.pitch, 0, pitch);
        for (std::size_t i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            amp[i] = AdsrAt(layer.amp, t, note.gate) * note.velocity * layer.gain;
        }
        for (std::size_t v = 0; v < voices; ++v) {
            float lastKey = -1000, hz = 0;  // most notes hold one pitch: convert once
            for (std::size_t i = 0; i < n; ++i) {
                float key = note.keys[v];
                if (arpeggio) {
                    auto idx = static_cast<std::size_t>(static_cast<float>(i) / kSampleRate * ins.arpRate);
                    key = note.keys[idx % note.keys.size()];
                }
                key += layer.transpose + pitch[i];
                if (key != lastKey) {
                    hz = KeyToHz(key);
                    lastKey = key;
                }
                freq[i] = hz;
            }
            RenderVoice(layer.timbre, freq, amp, note.seed * 31 + li * 7 + v, scratch);
        }
    }
}

}  // namespace

Clip RenderMusic(const std::string& name, const MusicRecipe& music, std::uint32_t seed) {
    const double stepSamples = music.StepSamples();
    const long long totalSteps = music.TotalSteps();
    const auto loop = static_cast<std::size_t>(std::llround(static_cast<double>(totalSteps) * stepSamples));
    auto stepStart = [&](long long step) {
        double at = static_cast<double>(step) * stepSamples;
        if (step % 2 == 1) at += music.swing * stepSamples;
        return std::llround(at);
    };

    std::vector<std::vector<float>> tracks(music.instruments.size(), std::vector<float>(loop, 0.0f));
    std::vector<float> scratch;
    long long base = 0;
    for (const SongPart& part : music.song) {
        for (int rep = 0; rep < part.repeat; ++rep, base += part.steps) {
            for (std::size_t pi = 0; pi < part.plays.size(); ++pi) {
                const SongPart::Play& play = part.plays[pi];
                const Pattern& pattern = music.patterns[static_cast<std::size_t>(play.pattern)];
                const Instrument& ins = music.instruments[static_cast<std::size_t>(pattern.instrument)];
                std::vector<float>& track = tracks[static_cast<std::size_t>(pattern.instrument)];
                for (int offset = 0; offset < part.steps; offset += pattern.steps) {
                    for (const Note& note : pattern.notes) {
                        const long long step = base + offset + note.step;
                        const long long onset = stepStart(step);
                        NoteEvent event;
                        for (int k : note.keys) event.keys.push_back(static_cast<float>(k + play.transpose));
                        event.velocity = note.velocity;
                        event.gate = static_cast<float>(stepStart(step + note.length) - onset) * ins.gate / kSampleRate;
                        // Noise differs from hit to hit but never from build to build.
                        event.seed = (static_cast<std::uint64_t>(seed) << 32) ^ (static_cast<std::uint64_t>(onset) << 6) ^ pi;
                        RenderNote(ins, event, scratch);
                        std::size_t at = static_cast<std::size_t>(onset) % loop;
                        for (float s : scratch) {
                            track[at] += s;
                            if (++at == loop) at = 0;
                        }
                    }
                }
            }
        }
    }

    Clip clip;
    clip.name = name;
    clip.channels = 2;
    clip.samples.assign(loop * 2, 0.0f);
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const Instrument& ins = music.instruments[t];
        ApplyLoopedEcho(ins.echo, tracks[t]);
        // Equal-power pan, unity in the middle.
        const float angle = (ins.pan + 1) * std::numbers::pi_v<float> / 4;
        const float left = std::cos(angle) * std::numbers::sqrt2_v<float> * ins.volume;
        const float right = std::sin(angle) * std::numbers::sqrt2_v<float> * ins.volume;
        for (std::size_t i = 0; i < loop; ++i) {
            clip.samples[2 * i] += tracks[t][i] * left;
            clip.samples[2 * i + 1] += tracks[t][i] * right;
        }
    }
    NormalisePeak(clip.samples, music.peakDb);
    return clip;
}

}  // namespace synth
