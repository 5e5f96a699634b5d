// Effects: every layer is rendered where it starts (once per repeat), the sum goes through the
// echo, gets a few milliseconds of fade at both ends against clicks and is scaled to its peak.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp.h"
#include "render.h"

namespace synth {
namespace {

constexpr float kLayerFade = 0.002f;  // seconds; a layer cut while still sounding would click

std::size_t ToSamples(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSampleRate)); }

float LayerEnd(const EffectLayer& layer) {
    return layer.start + static_cast<float>(layer.repeat.count - 1) * layer.repeat.interval + layer.length;
}

}  // namespace

Clip RenderEffect(const std::string& name, const EffectRecipe& fx, std::uint32_t seed) {
    float length = fx.length;
    // Without a length of its own the effect ends with its latest layer. The echo adds no time, so
    // a longer tail needs an explicit length.
    if (length <= 0)
        for (const auto& layer : fx.layers) length = std::max(length, LayerEnd(layer));
    Clip clip;
    clip.name = name;
    clip.samples.assign(ToSamples(length), 0.0f);

    std::vector<float> freq, amp;
    for (std::size_t li = 0; li < fx.layers.size(); ++li) {
        const EffectLayer& layer = fx.layers[li];
        // Each layer draws from its own generator, so changing the repeat count of one leaves the
        // jitter of the others alone.
        Random jitter(seed ^ (0x51ed27u * (li + 1)));
        for (int r = 0; r < layer.repeat.count; ++r) {
            const float pitch = std::exp2(layer.repeat.pitchJitter * jitter.Bipolar() / 12);
            // Fade multiplies once per repeat: 0.5 gives 1, 0.5, 0.25. Level jitter can only make
            // a repeat quieter.
            const float level = layer.gain * std::pow(layer.repeat.fade, static_cast<float>(r)) *
                                (1 - layer.repeat.levelJitter * jitter.Unit());
            const std::size_t begin = ToSamples(layer.start + static_cast<float>(r) * layer.repeat.interval);
            // Later repeats start later still, so none of them could fit either.
            if (begin >= clip.samples.size()) break;
            const std::size_t n = std::min(ToSamples(layer.length), clip.samples.size() - begin);

            freq.assign(n, 0.0f);
            amp.assign(n, 0.0f);
            FillEnvelope(layer.freq, 0, freq);
            FillEnvelope(layer.amp, 0, amp);
            const std::size_t fade = std::min(n, ToSamples(kLayerFade));
            for (std::size_t i = 0; i < n; ++i) {
                float f = freq[i] * pitch;
                if (!layer.arp.empty()) {
                    // Time times rate picks the arpeggio step: at rate 10, 0.25 s is in step 2.
                    // The index wraps round the list.
                    auto idx = static_cast<std::size_t>(static_cast<float>(i) / kSampleRate * layer.arpRate);
                    f *= std::exp2(layer.arp[idx % layer.arp.size()] / 12);
                }
                freq[i] = f;
                amp[i] *= level;
                // Linear fade over the last samples. With a fade of 4 the factors are 4/5, 3/5,
                // 2/5 and 1/5.
                if (i + fade >= n) amp[i] *= static_cast<float>(n - i) / static_cast<float>(fade + 1);
            }
            // Repeat, layer and recipe seed sit in separate bit ranges, so repeats of a noise
            // layer do not sound identical. This holds for repeat and layer numbers below 1024.
            const std::uint64_t voiceSeed = (static_cast<std::uint64_t>(seed) << 20) ^ (li << 10) ^ static_cast<std::uint64_t>(r);
            RenderVoice(layer.timbre, freq, amp, voiceSeed, std::span<float>(clip.samples).subspan(begin, n));
        }
    }

    // The echo comes before the fades so that its cut-off tail is faded too, and scaling comes
    // last because the echo and the fades both change the peak.
    ApplyEcho(fx.echo, clip.samples);
    const std::size_t in = std::min(clip.samples.size(), ToSamples(0.0005));
    for (std::size_t i = 0; i < in; ++i) clip.samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    // Runs backwards from the end, so the very last sample becomes exactly 0.
    const std::size_t out = std::min(clip.samples.size(), ToSamples(0.004));
    for (std::size_t i = 0; i < out; ++i) clip.samples[clip.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    NormalisePeak(clip.samples, fx.peakDb);
    return clip;
}

Clip Render(const Recipe& recipe) {
    if (const auto* music = std::get_if<MusicRecipe>(&recipe.body)) return RenderMusic(recipe.name, *music, recipe.seed);
    return RenderEffect(recipe.name, std::get<EffectRecipe>(recipe.body), recipe.seed);
}

}  // namespace synth
