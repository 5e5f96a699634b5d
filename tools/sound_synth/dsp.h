// The building blocks every sound is made of: a seeded noise source, a band-limited oscillator
// bank, a state-variable filter and the one-voice renderer that chains them. All of it is plain
// arithmetic on floats with fixed seeds, so the same recipe always gives the same samples.
#pragma once
#include <cstdint>
#include <span>

#include "recipe.h"

namespace synth {

// xorshift64* seeded through splitmix64: small, fast and identical everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed);
    std::uint32_t Next();
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float Bipolar() { return Unit() * 2 - 1; }                                        // [-1, 1)

private:
    std::uint64_t state_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps.
class Svf {
public:
    void SetCutoff(float hz, float q);
    // Low, high or band (band normalised to unity gain at the centre).
    float Process(float x, FilterType type);

private:
    float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 1.4142f;
    float ic1_ = 0, ic2_ = 0;
};

// Fills `out` with one envelope sampled every 1/kSampleRate seconds from `t0`.
void FillEnvelope(const Envelope& env, float t0, std::span<float> out);

// Adds one voice to `out`: the timbre's wave at freq[i] Hz and level amp[i], through its
// saturation, filters and formants. Envelopes inside the timbre run from the voice's start.
void RenderVoice(const Timbre& timbre, std::span<const float> freq, std::span<const float> amp,
                 std::uint64_t seed, std::span<float> out);

// A feedback echo over a buffer that plays once.
void ApplyEcho(const Echo& echo, std::span<float> buffer);
// The same over a buffer that loops: the repeats of the end come round into the start.
void ApplyLoopedEcho(const Echo& echo, std::span<float> buffer);

float DbToGain(float db);
float PeakOf(std::span<const float> samples);
// Scales so the loudest sample sits at peakDb dBFS; silence stays silence.
void NormalisePeak(std::span<float> samples, float peakDb);

}  // namespace synth
