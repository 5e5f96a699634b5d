// One policy for every authored file: a missing or broken one stops start-up before anything
// runs, with exit code 3 and one line naming the file and the field or element.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "data/ContentFixture.h"

namespace {

// Breaks one authored file at a time in a throwaway copy of the content, then starts the built
// binary on that copy. Each table row holds a function that does the damage and two fragments the
// error must contain. The loop runs the headless game and the simulator on the same damaged copy,
// and RunGame brings back the exit code and stderr for the checks.
struct Outcome {
    int exitCode = -1;
    std::string errors;  // what the program wrote to stderr
};

Outcome RunGame(const std::string& args) {
    // stderr is joined to the pipe before stdout is sent away, so normal output cannot add to the
    // newline count checked below.
    const std::string command = std::string(COOPRAID_BIN) + " " + args + " 2>&1 >/dev/null";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    // The exit code is still -1 here, which fails the check for 3 instead of passing unnoticed.
    if (!pipe) return out;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) out.errors += buffer;
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// Replaces the whole file. The stream closes on return, so the binary started next reads the full
// text.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
}

TEST(ContentErrors, ABrokenAuthoredFileStopsStartUpNamingFileAndPlace) {
    struct Case {
        const char* what;
        std::function<void(const ContentCopy&)> breakIt;
        std::string file, place;  // both must be in the one line
    } cases[] = {
        {"an animator clip key outside its clip",
         [](const ContentCopy& c) {
             // The clip is 0.5 long and its one key stands at 0.9. With one clip, one track and
             // one key, the expected place is clips.Walk.tracks[0].keys[0].
             Write(c.Path("animators/Unit.json"),
                   R"({"clips": {"Walk": {"length": 0.5, "tracks": [{"path": "Pivot/Image", "property": "localPosition.y", "keys": [[0.9, 1]]}]}}})");
         },
         "animators/Unit.json", "clips.Walk.tracks[0].keys[0]"},
        {"an animator file that is not JSON",
         [](const ContentCopy& c) { Write(c.Path("animators/Monster.json"), "{ states: "); },
         "animators/Monster.json", "not valid JSON"},
        {"a sprite the data names is missing",
         [](const ContentCopy& c) { std::filesystem::remove(c.Path("sprites/unit_raptor.svg")); },
         "units.json", "units[0].sprite"},
        {"a sprite name that leaves the sprites folder",
         [](const ContentCopy& c) {
             // A drawing that exists, outside the folder: the name alone is refused.
             std::filesystem::copy_file(c.Path("sprites/unit_raptor.svg"), c.Path("outside.svg"));
             // Taken from the sprites folder, this name leads up, into data, up again and to the
             // outside.svg just copied. Joined as a path it would find a drawing.
             c.Edit("units.json", [](nlohmann::json& j) { j["units"][0]["sprite"] = "../data/../outside"; });
         },
         "units.json", "units[0].sprite"},
        {"a sprite that is no drawing",
         [](const ContentCopy& c) { Write(c.Path("sprites/unit_raptor.svg"), "<html></html>"); },
         "sprites/unit_raptor.svg", "svg"},
        {"a sound recipe is missing",
         [](const ContentCopy& c) { std::filesystem::remove(c.Path("sounds/SFX_box_open.json")); },
         "sounds/SFX_box_open.json", "SFX_box_open"},
        {"a sound recipe with an unknown field",
         [](const ContentCopy& c) {
             // Edit starts from the data folder while Path starts from the content root, hence the
             // step up to reach sounds.
             c.Edit("../sounds/SFX_btn_card.json", [](nlohmann::json& j) { j["lenght"] = 1; });
         },
         "sounds/SFX_btn_card.json", "lenght"},
        {"a data field of the wrong type",
         [](const ContentCopy& c) { c.Edit("units.json", [](nlohmann::json& j) { j["units"][0]["attackValue"] = "ten"; }); },
         "units.json", "units[0].attackValue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps the damage from adding up, so the error can come from one
        // fault alone.
        ContentCopy content(true);
        c.breakIt(content);
        for (const std::string mode : {"--headless --frames 5", "sim --battles 1"}) {
            Outcome o = RunGame(mode + " --content " + content.dir());
            EXPECT_EQ(o.exitCode, 3) << mode;
            EXPECT_NE(o.errors.find(c.file), std::string::npos) << o.errors;
            EXPECT_NE(o.errors.find(c.place), std::string::npos) << o.errors;
            // Exactly one newline means one line, so the file and the place found above stand in
            // the same message.
            EXPECT_EQ(std::count(o.errors.begin(), o.errors.end(), '\n'), 1) << o.errors;
        }
    }
}

}  // namespace
