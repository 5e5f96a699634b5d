// coopraid_sound_synth: renders every recipe of content/sounds into <out>/<Name>.wav.
//   coopraid_sound_synth RECIPE_DIR OUT_DIR           render
//   coopraid_sound_synth --check RECIPE_DIR OUT_DIR   render, then read every clip back and check it
// Every SoundType member must have a recipe; a missing one or a faulty recipe stops the build with
// one line naming the file and the field.
#include <chrono>
#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "data/Enums.h"
#include "recipe.h"
#include "render.h"
#include "wav.h"

namespace {

// The clips the game asks for, straight from its enumeration; music is what the game calls BGM.
std::vector<synth::ClipExpectation> GameClips() {
    std::vector<synth::ClipExpectation> clips;
#define COOPRAID_SOUND_CLIP(name, value)                              \
    if ((value) >= 0) {                                               \
        std::string clipName = #name;                                 \
        clips.push_back({clipName, clipName.rfind("BGM_", 0) == 0}); \
    }
    COOPRAID_ENUM_SoundType(COOPRAID_SOUND_CLIP)
#undef COOPRAID_SOUND_CLIP
    return clips;
}

int Usage() {
    std::fprintf(stderr, "usage: coopraid_sound_synth [--check] RECIPE_DIR OUT_DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = false;
    if (!args.empty() && args.front() == "--check") {
        check = true;
        args.erase(args.begin());
    }
    if (args.size() != 2) return Usage();
    const std::filesystem::path recipeDir = args[0];
    const std::filesystem::path outDir = args[1];

    const auto started = std::chrono::steady_clock::now();
    std::vector<synth::Recipe> recipes;
    try {
        recipes = synth::LoadRecipes(recipeDir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_synth: %s\n", e.what());
        return 1;
    }
    std::set<std::string> have;
    for (const auto& r : recipes) have.insert(r.name);
    const auto clips = GameClips();
    bool missing = false;
    for (const auto& clip : clips) {
        if (have.count(clip.name)) continue;
        std::fprintf(stderr, "sound_synth: no recipe for %s (%s)\n", clip.name.c_str(),
                     (recipeDir / (clip.name + ".json")).string().c_str());
        missing = true;
    }
    if (missing) return 1;

    try {
        std::filesystem::create_directories(outDir);
        for (const auto& recipe : recipes)
            synth::WriteWav(outDir / (recipe.name + ".wav"), synth::ToPcm(synth::Render(recipe)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_synth: %s\n", e.what());
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("sound_synth: %zu clips in %.2f s -> %s\n", recipes.size(), seconds, outDir.string().c_str());
    if (!check) return 0;

    int faulty = 0;
    for (const auto& report : synth::CheckClips(outDir, clips)) {
        std::printf("  %-26s %7.3f s  %s  peak %6.1f dBFS\n", report.name.c_str(), report.seconds,
                    report.channels == 2 ? "stereo" : "mono  ", report.peakDb);
        for (const auto& problem : report.problems) std::printf("    problem: %s\n", problem.c_str());
        if (!report.problems.empty()) ++faulty;
    }
    if (faulty > 0) {
        std::printf("sound_synth: %d of %zu clips failed the check\n", faulty, clips.size());
        return 1;
    }
    std::printf("sound_synth: all %zu clips pass\n", clips.size());
    return 0;
}
