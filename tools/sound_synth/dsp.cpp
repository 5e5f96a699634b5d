/*
 * Turns a timbre plus per-sample frequency and level curves into sound, and reworks finished
 * buffers with echo and peak scaling. A voice runs oscillator, bit and rate reduction, saturation,
 * filters, formants and level in that order, and is added to what the output already holds, so
 * callers clear the buffer first and can stack voices. Phase, noise and filter state live inside
 * one RenderVoice call, so voices do not influence each other. Echo and scaling work in place on
 * the summed result.
 */
#include "dsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace synth {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kSecondsPerSample = 1.0f / kSampleRate;
constexpr int kControlBlock = 16;  // filter cutoffs follow their envelopes this often

// Smooths the corners of a naive saw or square one sample either side of a jump, which keeps
// high notes and fast sweeps from folding back as whistles.
float PolyBlep(float t, float dt) {
    // t is the phase from 0 to 1 and dt its step per sample. Just after the wrap the correction
    // climbs from -1 to 0, and just before it from 0 to 1, so a saw meets itself at 0. The two
    // windows stay apart only while dt is below 0.5. A dt of 0 enters neither branch, so nothing
    // is divided by it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Fades a wobble in: nothing until the delay has passed, then linear to full over 0.1 s. With a
// delay of 0.5 the factor at 0.55 s is 0.5.
float Ramp(float t, float delay) {
    if (delay <= 0) return 1;
    return std::clamp((t - delay) / 0.1f, 0.0f, 1.0f);
}

// 15-bit linear feedback register as in old sound chips: the long tap gives hiss, the short
// tap (bit 6) a buzzing metallic tone.
class Lfsr {
public:
    // The start value lies between 1 and 0x7ffe. It must not be 0, since an all-zero register
    // feeds back zeros for ever and the noise would stick at one level.
    Lfsr(std::uint32_t seed, bool metal) : reg_(1 + seed % 0x7ffe), tap_(metal ? 6 : 1) {}
    void Clock() {
        std::uint32_t bit = (reg_ ^ (reg_ >> tap_)) & 1u;
        reg_ = (reg_ >> 1) | (bit << 14);
    }
    float Out() const { return (reg_ & 1u) ? -1.0f : 1.0f; }

private:
    std::uint32_t reg_;
    int tap_;
};

}  // namespace

Random::Random(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    // The low bit is forced on because a xorshift state of 0 would yield nothing but 0.
    state_ = (z ^ (z >> 31)) | 1u;
}

std::uint32_t Random::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545f4914f6cdd1dull) >> 32);
}

void Svf::SetCutoff(float hz, float q) {
    // The tangent below runs off to infinity at half the sample rate, so the cutoff stops just
    // short of it.
    hz = std::clamp(hz, 10.0f, 0.49f * kSampleRate);
    float g = std::tan(std::numbers::pi_v<float> * hz / kSampleRate);
    // q must not be 0. Only coefficients change here; the filter's memory in ic1_ and ic2_ stays,
    // so the cutoff can move while a sound runs.
    k_ = 1 / q;
    a1_ = 1 / (1 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float Svf::Process(float x, FilterType type) {
    float v3 = x - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    switch (type) {
        case FilterType::LowPass: return v2;
        // The high output is what remains of the input once the low and the normalised band
        // outputs are taken away, so the three add up to x.
        case FilterType::HighPass: return x - k_ * v1 - v2;
        case FilterType::BandPass: return k_ * v1;
    }
    return v2;
}

void FillEnvelope(const Envelope& env, float t0, std::span<float> out) {
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = env.At(t0 + static_cast<float>(i) * kSecondsPerSample);
}

void RenderVoice(const Timbre& timbre, std::span<const float> freq, std::span<const float> amp,
                 std::uint64_t seed, std::span<float> out) {
    // The shortest span sets the length, so a mismatch ends the voice early instead of reading
    // past an end.
    const std::size_t n = std::min({out.size(), freq.size(), amp.size()});
    Random rng(seed);
    Lfsr lfsr(static_cast<std::uint32_t>(seed), timbre.wave == Wave::MetalNoise);
    std::vector<float> duty;
    if (timbre.wave == Wave::Square) {
        duty.resize(n);
        FillEnvelope(timbre.duty, 0, duty);
    }
    std::vector<Svf> filters(timbre.filters.size());
    std::vector<Svf> formants(timbre.formants.size());
    // The number of steps between -1 and 1: 4 bits give 15. A value of 0 turns the reduction off.
    const float levels = timbre.bits > 0 ? static_cast<float>((1 << timbre.bits) - 1) : 0;
    // Scales the saturation so that an input of 1 still comes out as 1 however hard it is driven.
    const float driveNorm = timbre.drive > 0 ? 1 / std::tanh(timbre.drive) : 1;
    const Wobble& vib = timbre.vibrato;
    const Wobble& trem = timbre.tremolo;

    double phase = 0;
    float held = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * kSecondsPerSample;
        // Sample 0 also enters here, so the filters have coefficients before they process
        // anything.
        if (i % kControlBlock == 0) {
            for (std::size_t f = 0; f < filters.size(); ++f)
                filters[f].SetCutoff(timbre.filters[f].cutoff.At(t), timbre.filters[f].q);
            for (std::size_t f = 0; f < formants.size(); ++f)
                formants[f].SetCutoff(timbre.formants[f].freq.At(t), timbre.formants[f].q);
        }
        float hz = freq[i];
        // Depth is in semitones, so a depth of 12 swings the pitch up to an octave either way.
        if (vib.depth > 0)
            hz *= std::exp2(vib.depth * Ramp(t, vib.delay) * std::sin(kTwoPi * vib.rate * t) / 12);
        // Capped below 0.5 for PolyBlep, whose two windows would otherwise overlap.
        const float dt = std::min(hz * kSecondsPerSample, 0.49f);
        const float p = static_cast<float>(phase);

        float x = 0;
        switch (timbre.wave) {
            case Wave::Sine: x = std::sin(kTwoPi * p); break;
            case Wave::Triangle: x = 1 - 4 * std::fabs(p - 0.5f); break;
            case Wave::Saw: x = 2 * p - 1 - PolyBlep(p, dt); break;
            case Wave::Square: {
                const float d = duty[i];
                // The phase counted from the falling edge at d, so the same correction can smooth
                // that corner too.
                float q = p + 1 - d;
                q -= std::floor(q);
                // The last term removes the constant offset of an uneven duty. At 0.25 the wave
                // averages -0.5, and taking that away leaves levels of 1.5 and -0.5.
                x = (p < d ? 1.0f : -1.0f) + PolyBlep(p, dt) - PolyBlep(q, dt) - (2 * d - 1);
                break;
            }
            case Wave::Noise: x = rng.Bipolar(); break;
            case Wave::ChipNoise:
            case Wave::MetalNoise: x = lfsr.Out(); break;
        }
        // The noise register is clocked at the voice's frequency; several times a sample if high.
        phase += std::min(hz * kSecondsPerSample, 8.0f);
        // A loop and not a single test, because a step of up to 8 can pass several wraps, each of
        // which clocks the noise register.
        while (phase >= 1) {
            phase -= 1;
            if (timbre.wave == Wave::ChipNoise || timbre.wave == Wave::MetalNoise) lfsr.Clock();
        }

        // Maps -1..1 onto whole steps and back. With 2 bits there are 3 steps, so 0.2 becomes 1.8,
        // rounds to 2 and returns as about 0.33.
        if (levels > 0) x = std::round((x + 1) * 0.5f * levels) / levels * 2 - 1;
        // Holds one sample for `crush` samples, which imitates a lower sample rate.
        if (timbre.crush > 1) {
            if (i % static_cast<std::size_t>(timbre.crush) == 0) held = x;
            x = held;
        }
        // Comes before the filters so that they also shape the overtones which saturation adds.
        if (timbre.drive > 0) x = std::tanh(timbre.drive * x) * driveNorm;
        for (std::size_t f = 0; f < filters.size(); ++f) x = filters[f].Process(x, timbre.filters[f].type);
        // Formants run side by side on the same input and are summed, unlike the filters above,
        // which run one after another.
        if (!formants.empty()) {
            float sum = 0;
            for (std::size_t f = 0; f < formants.size(); ++f)
                sum += timbre.formants[f].gain * formants[f].Process(x, FilterType::BandPass);
            x = sum;
        }

        float level = amp[i];
        // Tremolo only lowers the level: a depth of 0.4 moves it between 0.6 and 1.
        if (trem.depth > 0)
            level *= 1 - trem.depth * Ramp(t, trem.delay) * (0.5f + 0.5f * std::sin(kTwoPi * trem.rate * t));
        out[i] += x * level;
    }
}

void ApplyEcho(const Echo& echo, std::span<float> buffer) {
    if (echo.mix <= 0 || echo.delay <= 0) return;
    // At least one slot, since a very short delay could round to 0 and the modulo below would
    // divide by it.
    std::vector<float> line(std::max<std::size_t>(1, std::lround(echo.delay * kSampleRate)), 0.0f);
    std::size_t pos = 0;
    for (float& s : buffer) {
        // Read before it is overwritten, the slot holds the value from one full delay ago. A mix
        // of 0.5 with feedback 0.4 gives repeats at 0.5, 0.2 and 0.08.
        float delayed = line[pos];
        line[pos] = s + echo.feedback * delayed;
        s += echo.mix * delayed;
        pos = (pos + 1) % line.size();
    }
}

void ApplyLoopedEcho(const Echo& echo, std::span<float> buffer) {
    if (echo.mix <= 0 || echo.delay <= 0 || buffer.empty()) return;
    std::vector<float> line(std::max<std::size_t>(1, std::lround(echo.delay * kSampleRate)), 0.0f);
    std::size_t pos = 0;
    std::vector<float> dry(buffer.begin(), buffer.end());
    // Warm-up rounds fill the line with the loop's own end, as a player looping it would hear.
    const std::size_t warmups = 2 + line.size() / buffer.size();
    // The line and its position carry over between rounds, which joins the loop's end to its
    // start. A line of 300 over a buffer of 100 gets 5 warm-up rounds, and only the final round
    // writes to the buffer.
    for (std::size_t round = 0; round <= warmups; ++round) {
        const bool last = round == warmups;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            float delayed = line[pos];
            line[pos] = dry[i] + echo.feedback * delayed;
            if (last) buffer[i] = dry[i] + echo.mix * delayed;
            pos = (pos + 1) % line.size();
        }
    }
}

float DbToGain(float db) { return std::pow(10.0f, db / 20); }

float PeakOf(std::span<const float> samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void NormalisePeak(std::span<float> samples, float peakDb) {
    const float peak = PeakOf(samples);
    // Silence has no peak to scale from, and the division below would fail on it.
    if (peak <= 0) return;
    const float gain = DbToGain(peakDb) / peak;
    for (float& s : samples) s *= gain;
}

}  // namespace synth
