// Turns a recipe into samples. Effects are mono and end in silence; music is stereo and loops
// seamlessly: whatever rings past the last step (releases, echoes) is folded back into the start,
// so a player looping the clip hears no seam.
#pragma once
#include <string>
#include <vector>

#include "recipe.h"

namespace synth {

struct Clip {
    std::string name;
    int sampleRate = kSampleRate;
    int channels = 1;
    std::vector<float> samples;  // interleaved, full scale = 1

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

Clip Render(const Recipe& recipe);

// Parts of Render, open for tests.
Clip RenderEffect(const std::string& name, const EffectRecipe& fx, std::uint32_t seed);
Clip RenderMusic(const std::string& name, const MusicRecipe& music, std::uint32_t seed);

}  // namespace synth
