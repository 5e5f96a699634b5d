/*
 * Checks the authored files by following names from one to the next. LoadAuthoredFiles fills the
 * animator library, gathers the sprite names of the data and animator JSON into one map, looks for
 * a usable drawing behind each, and last reads the sound recipes. The helpers answer with a bool
 * and put their text in `error`, which has a meaning only after false. Files are sorted and the
 * map is ordered by name, so the same broken content gives the same first message.
 */
#include "scene/ContentCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Enums.h"
#include "data/JsonReader.h"
#include "platform/animator.h"
#include "recipe.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Every *.json of a folder, sorted, or the folder's own problem.
bool JsonFiles(const fs::path& dir, std::vector<fs::path>& out, std::string& error) {
    // With an error code the test does not throw; a folder that cannot be examined is reported as
    // missing too.
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = dir.string() + ": missing folder";
        return false;
    }
    // Only files directly in the folder count. Subfolders are not entered, and the extension must
    // match exactly, so one written in capitals is passed over.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path());
    // A directory is listed in no fixed order, and the first place that names a sprite depends on
    // the order of reading.
    std::sort(out.begin(), out.end());
    return true;
}

// Sprite name -> the first place that names it ("file: field").
using SpriteRefs = std::map<std::string, std::string>;

bool HasSpriteInName(const std::string& key) {
    std::string lower = key;
    // Case is dropped so that "unitSprite" and "sprite" both match. The unsigned char matters:
    // tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("sprite") != std::string::npos;
}

// Any field whose name holds "sprite", as a text or a list of texts, names a sprite.
void DataSprites(const json& node, const std::string& file, const std::string& at, SpriteRefs& refs) {
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            // Builds the path shown in messages: key "cardSprite" inside "units[2]" becomes
            // "units[2].cardSprite".
            const std::string path = at.empty() ? it.key() : at + "." + it.key();
            if (HasSpriteInName(it.key())) {
                const auto add = [&](const json& v, const std::string& p) {
                    // An empty text means that no picture was chosen and is no error. emplace
                    // keeps the entry already there, so a sprite named twice is reported at its
                    // first place.
                    if (v.is_string() && !v.get_ref<const std::string&>().empty())
                        refs.emplace(v.get<std::string>(), file + ": " + p);
                };
                if (it->is_array())
                    for (std::size_t i = 0; i < it->size(); ++i) add((*it)[i], path + "[" + std::to_string(i) + "]");
                else
                    add(*it, path);
            }
            // The walk also goes into a field that matched, since its value may be an object with
            // sprite fields of its own; a plain text ends it.
            DataSprites(*it, file, path, refs);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            DataSprites(node[i], file, at + "[" + std::to_string(i) + "]", refs);
    }
}

// Tracks that swap the picture name sprites by their keys.
void AnimatorSprites(const json& node, const std::string& file, const std::string& at, SpriteRefs& refs) {
    if (node.is_object()) {
        auto property = node.find("property");
        auto keys = node.find("keys");
        // A track with property "sprite" and keys [[0, "a"], [0.5, "b"]] yields "a" at keys[0] and
        // "b" at keys[1].
        if (property != node.end() && *property == "sprite" && keys != node.end() && keys->is_array())
            for (std::size_t i = 0; i < keys->size(); ++i) {
                const json& k = (*keys)[i];
                // Only pairs whose second part is a text are taken. Unlike in the data, an empty
                // name is recorded here, and CheckSprites then refuses it.
                if (k.is_array() && k.size() == 2 && k[1].is_string())
                    refs.emplace(k[1].get<std::string>(), file + ": " + at + ".keys[" + std::to_string(i) + "]");
            }
        for (auto it = node.begin(); it != node.end(); ++it)
            AnimatorSprites(*it, file, at.empty() ? it.key() : at + "." + it.key(), refs);
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            AnimatorSprites(node[i], file, at + "[" + std::to_string(i) + "]", refs);
    }
}

// Adds to `refs` without clearing it, so that both folders share one map. After a failure the map
// may be partly filled.
bool CollectSprites(const fs::path& dir, bool animators, SpriteRefs& refs, std::string& error) {
    std::vector<fs::path> files;
    if (!JsonFiles(dir, files, error)) return false;
    for (const fs::path& file : files) {
        JsonReader r(file.string());
        json root;
        if (!r.Parse(root)) {
            error = r.error();
            return false;
        }
        if (animators)
            AnimatorSprites(root, file.string(), "", refs);
        else
            DataSprites(root, file.string(), "", refs);
    }
    return true;
}

// A drawing the SVG reader can take: a readable file whose root element is <svg> and that ends it.
bool CheckSvg(const fs::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // The comma sets the problem and then yields false. A file that cannot be opened stops here;
    // an empty one passes and fails at the root element.
    if (!in.good() && !in.eof()) return problem = "cannot read file", false;
    const std::string s = text.str();
    std::size_t i = 0;
    // Skips the XML declaration, comments and a document type, in whatever number and order they
    // come before the root.
    for (;;) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        // compare throws when its start lies beyond the end of the text; `i` never does, as it
        // stops at the size at the latest.
        if (s.compare(i, 5, "<?xml") == 0 || s.compare(i, 4, "<!--") == 0 || s.compare(i, 9, "<!DOCTYPE") == 0) {
            // A comment may hold a ">" of its own, as in "a > b", so only its full closing mark
            // ends it.
            const char* close = s.compare(i, 4, "<!--") == 0 ? "-->" : ">";
            std::size_t end = s.find(close, i);
            if (end == std::string::npos) return problem = "unterminated prologue", false;
            i = end + std::string(close).size();
            continue;
        }
        break;
    }
    // The character after the name must be a space or ">", so a longer name such as "svgx" is not
    // taken for svg. The size test comes first to keep that index in range.
    if (s.compare(i, 4, "<svg") != 0 || i + 4 >= s.size() ||
        !(std::isspace(static_cast<unsigned char>(s[i + 4])) || s[i + 4] == '>'))
        return problem = "svg: the root element is not <svg>", false;
    if (s.find("</svg>") == std::string::npos) return problem = "svg: the element is never closed", false;
    return true;
}

bool CheckSprites(const fs::path& content, std::string& error) {
    SpriteRefs refs;
    if (!CollectSprites(content / "data", false, refs, error)) return false;
    if (!CollectSprites(content / "animators", true, refs, error)) return false;
    const fs::path dir = content / "sprites";
    // A name maps straight to its drawing: "hp_bg" needs hp_bg.svg in the sprites folder.
    for (const auto& [name, place] : refs) {
        const fs::path file = dir / (name + ".svg");
        // A sprite is a plain name in the sprites folder; a path could reach any file on the device.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            error = place + ": \"" + name + "\" is no sprite name (a plain name in " + dir.string() + ")";
            return false;
        }
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            error = place + ": no sprite \"" + name + "\" (" + file.string() + ")";
            return false;
        }
        std::string problem;
        if (!CheckSvg(file, problem)) {
            error = file.string() + ": " + problem;
            return false;
        }
    }
    return true;
}

// One recipe per SoundType member, each read as the synthesiser reads it.
bool CheckSoundRecipes(const fs::path& content, std::string& error) {
    const fs::path dir = content / "sounds";
    std::vector<std::string> names;
// The enum's own list is expanded with this macro, so a new SoundType member needs its recipe at
// once without a change here. The file name is the member's exact spelling; members with a
// negative value need none.
#define COOPRAID_SOUND_NAME(name, value) \
    if ((value) >= 0) names.push_back(#name);
    COOPRAID_ENUM_SoundType(COOPRAID_SOUND_NAME)
#undef COOPRAID_SOUND_NAME
    for (const std::string& name : names) {
        const fs::path file = dir / (name + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) {
            error = file.string() + ": missing sound recipe for SoundType " + name;
            return false;
        }
        try {
            // The recipe itself is dropped: the call is made for the exception it throws on a bad
            // file, which becomes the error text.
            synth::LoadRecipe(file);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
    }
    return true;
}

}  // namespace

// `animators` is filled first and stays filled when a later check fails, so go by the return value
// and not by the library.
bool LoadAuthoredFiles(const std::string& contentDir, AnimatorLibrary& animators, std::string& error) {
    const fs::path content(contentDir);
    if (!animators.Load((content / "animators").string(), error)) return false;
    if (!CheckSprites(content, error)) return false;
    return CheckSoundRecipes(content, error);
}
