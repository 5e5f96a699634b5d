// Authored side of animation: reading content/animators/*.json into immutable controllers and
// clips, sampling them, and fitting an attack clip to a kind's figures. Every problem in a file
// stops the load with one line "<file>: <field path>: <what>"; nothing here throws.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/animator.h"
#include "platform/json_reader.h"
#include "platform/log.h"

using nlohmann::json;

// ---- sampling and look-ups ----

float AnimationClip::Track::Sample(float t) const {
    // The cursor starts at 0 and is thrown away, so this call tries the first pair of keys and
    // then searches. It suits one-off samples; a playhead that moves on in small steps should keep
    // its own cursor and use the other overload.
    std::uint16_t cursor = 0;
    return Sample(t, cursor);
}

// The cursor form of Sample calls this with t strictly between the first and last key times, so
// the result lies between 1 and the last index and both neighbours exist. With keys at 0, 1, 1 and
// 2, t = 1 gives index 3: the blend starts from the second key at 1, which is what turns two keys
// of equal time into a jump.
std::size_t AnimationClip::Track::KeyAfter(float t) const {
    return static_cast<std::size_t>(
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; }) - keys.begin());
}

// A picture is held, not blended. With keys at 0.2 and 0.5, t = 0.1 shows the first picture
// although its time has not come, t = 0.4 still shows the first, and t = 0.5 already shows the
// second.
const std::string& AnimationClip::Track::SpriteAt(float t) const {
    // The method returns a reference, so a track without pictures needs a string that outlives the
    // call.
    static const std::string none;
    if (sprites.empty()) return none;
    auto after = std::upper_bound(sprites.begin(), sprites.end(), t,
                                  [](float v, const SpriteKey& k) { return v < k.time; });
    return after == sprites.begin() ? sprites.front().sprite : (after - 1)->sprite;
}

// Events are sorted by time when a clip is read, so of several events with one name the earliest
// is returned. The pointer leads into the clip's own list and is good while that clip lives and
// its events are not changed.
const AnimationClip::Event* AnimationClip::FindEvent(std::string_view eventName) const {
    for (const Event& e : events)
        if (e.name == eventName) return &e;
    return nullptr;
}

// Names are compared exactly, and -1 means there is no such state. The loader also calls this
// while the list is still growing, to catch a second state of the same name.
int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The index found here is what a Condition stores, and it fits both parameters and
// parameterDefaults, which are filled side by side.
int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] == parameterName) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Retimed(float clipLength, float hitTime) const {
    if (attackState < 0 || attackState >= static_cast<int>(states.size())) return nullptr;
    // The comparisons are written as negations so that NaN fails them as well. A hit at 0 is
    // accepted; a hit at the very end is not, since the part after it would have no length.
    if (!(clipLength > 0) || !std::isfinite(clipLength) || !(hitTime >= 0) || !(hitTime < clipLength)) return nullptr;
    const AnimationClip& source = *states[static_cast<std::size_t>(attackState)].clip;
    const AnimationClip::Event* hit = source.FindEvent(hitEvent);
    if (!hit) return nullptr;
    const float l0 = source.length, h0 = hit->time;
    // Maps an old time to a new one in two straight pieces that meet at the hit. With an old
    // length of 1 and hit at 0.4, fitted to length 2 and hit at 0.5, a key at 0.2 moves to 0.25,
    // one at 0.7 moves to 0.5 + 0.3 * 2.5 = 1.25, and the end moves to 2.
    auto warp = [&](float t) {
        // The hit and the end are returned as given, not calculated, so rounding cannot shift
        // them. A key that shares the hit's time therefore gets exactly the event's new time.
        if (t == h0) return hitTime;
        if (t == l0) return clipLength;
        float w = t < h0 ? t * (hitTime / h0) : hitTime + (t - h0) * ((clipLength - hitTime) / (l0 - h0));
        // Rounding in the products could carry a time slightly past the clip's end, so the result
        // is held inside it.
        return std::clamp(w, 0.f, clipLength);
    };
    // The source clip is shared with other controllers and players, so the times are changed in a
    // copy.
    auto clip = std::make_shared<AnimationClip>(source);
    clip->length = clipLength;
    for (AnimationClip::Track& track : clip->tracks) {
        for (AnimationClip::Key& k : track.keys) k.time = warp(k.time);
        for (AnimationClip::SpriteKey& k : track.sprites) k.time = warp(k.time);
    }
    for (AnimationClip::Event& e : clip->events) e.time = warp(e.time);
    // Copying the controller copies the pointers to its other clips, which stay shared. The new
    // clip keeps the order of its paths, so the copied targetOfPath indices still fit it.
    auto copy = std::make_shared<AnimatorController>(*this);
    copy->states[static_cast<std::size_t>(attackState)].clip = std::move(clip);
    return copy;
}

// ---- reading ----

namespace {

// Pairs the spelling used in the files with the property it drives.
struct PropertyName {
    const char* name;
    AnimatedProperty property;
};
// The plain name "color" is missing here on purpose: it stands for four channels at once, and
// ReadTrack handles it apart from this table.
constexpr PropertyName kProperties[] = {
    {"localPosition.x", AnimatedProperty::PositionX}, {"localPosition.y", AnimatedProperty::PositionY},
    {"localPosition.z", AnimatedProperty::PositionZ}, {"localEulerAngles.x", AnimatedProperty::EulerX},
    {"localEulerAngles.y", AnimatedProperty::EulerY}, {"localEulerAngles.z", AnimatedProperty::EulerZ},
    {"localScale.x", AnimatedProperty::ScaleX},       {"localScale.y", AnimatedProperty::ScaleY},
    {"localScale.z", AnimatedProperty::ScaleZ},       {"color.r", AnimatedProperty::ColorR},
    {"color.g", AnimatedProperty::ColorG},            {"color.b", AnimatedProperty::ColorB},
    {"color.a", AnimatedProperty::ColorA},            {"sprite", AnimatedProperty::Sprite},
};

// The shared reader of authored files, with the few checks the animator files need.
class FileReader : public JsonReader {
public:
    using JsonReader::JsonReader;
    const std::string& label() const { return file(); }

    // Hides the base method to return false, so a check can report and leave in one statement:
    // return r.Fail(path, what).
    bool Fail(const std::string& path, std::string_view what) {
        JsonReader::Fail(path, what);
        return false;
    }
    // Designer notes start with "_"; anything else unknown is a misspelt field.
    bool OnlyKeys(const json& object, const std::string& path, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& key = it.key();
            if (!key.empty() && key[0] == '_') continue;
            // The path in the message includes the key itself, so an unknown "lop" in the clip Run
            // is reported at clips.Run.lop.
            if (std::find(known.begin(), known.end(), key) == known.end())
                return Fail(Join(path, key), "unknown field");
        }
        return true;
    }
    // Whole numbers count as numbers too, so a file may say 1 where 1.0 is meant. out is left
    // alone when the value is refused.
    bool Number(const json& v, const std::string& path, float& out) {
        if (!v.is_number()) return Fail(path, "expected a number");
        double d = v.get<double>();
        if (!std::isfinite(d)) return Fail(path, "expected a finite number");
        out = static_cast<float>(d);
        return true;
    }
    // Both ends are allowed, so a key or event may sit exactly at 0 or at the clip's length. The
    // length must have been read before any time is checked against it.
    bool Time(const json& v, const std::string& path, float length, float& out) {
        if (!Number(v, path, out)) return false;
        if (out < 0 || out > length) return Fail(path, "time outside the clip (0 to its length)");
        return true;
    }
    bool Text(const json& v, const std::string& path, std::string& out) {
        // The type is tested first because get_ref throws when the value is not a string.
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) return Fail(path, "expected a non-empty text");
        out = v.get<std::string>();
        return true;
    }
    // A missing flag is no error and leaves out as it was, so the caller's initial value is the
    // default.
    bool Flag(const json& object, const std::string& path, const char* key, bool& out) {
        auto it = object.find(key);
        if (it == object.end()) return true;
        if (!it->is_boolean()) return Fail(Join(path, key), "expected true or false");
        out = it->get<bool>();
        return true;
    }
    // An empty path stands for the top of the file and adds no leading dot: Join("", "clips")
    // gives "clips", and Join("clips.Run", "loop") gives "clips.Run.loop".
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    static std::string At(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
};

// Tracks that move the same child share one entry, so a clip lists each path once however many
// tracks use it. The empty path is an entry like the others and means the animated object itself.
int PathIndex(AnimationClip& clip, const std::string& path) {
    auto it = std::find(clip.paths.begin(), clip.paths.end(), path);
    if (it != clip.paths.end()) return static_cast<int>(it - clip.paths.begin());
    clip.paths.push_back(path);
    return static_cast<int>(clip.paths.size()) - 1;
}

// Adds one track to the clip, or four for "color". A failure part way can leave unfinished tracks
// behind; ReadClip then returns null and the whole clip is dropped.
bool ReadTrack(FileReader& r, const json& j, const std::string& at, AnimationClip& clip) {
    if (!j.is_object()) return r.Fail(at, "expected an object");
    if (!r.OnlyKeys(j, at, {"path", "property", "offset", "keys"})) return false;
    std::string path;
    if (auto p = j.find("path"); p != j.end()) {
        if (!p->is_string()) return r.Fail(at + ".path", "expected a text");
        path = p->get<std::string>();
    }
    auto prop = j.find("property");
    std::string propertyName;
    if (prop == j.end()) return r.Fail(at + ".property", "missing");
    if (!r.Text(*prop, at + ".property", propertyName)) return false;
    bool isColor = propertyName == "color";
    const PropertyName* known = nullptr;
    for (const PropertyName& p : kProperties)
        if (propertyName == p.name) known = &p;
    // From here on, known is set unless the property is "color", which is why the code below tests
    // isColor before it reads known.
    if (!known && !isColor) return r.Fail(at + ".property", "unknown property \"" + propertyName + "\"");
    bool offset = false;
    if (!r.Flag(j, at, "offset", offset)) return false;
    // The comparison leans on the order of AnimatedProperty: position, angles and scale come first
    // and ScaleZ is the last of them. A new property placed before ScaleZ would be allowed an
    // offset.
    if (offset && (isColor || known->property > AnimatedProperty::ScaleZ))
        return r.Fail(at + ".offset", "offsets work on local position, angles and scale only");

    auto keys = j.find("keys");
    if (keys == j.end()) return r.Fail(at + ".keys", "missing");
    if (!keys->is_array() || keys->empty()) return r.Fail(at + ".keys", "expected a list of [time, value]");
    int pathIndex = PathIndex(clip, path);
    // An index is kept because the pushes below may move the tracks in memory.
    std::size_t first = clip.tracks.size();
    int channels = isColor ? 4 : 1;
    for (int c = 0; c < channels; ++c) {
        AnimationClip::Track t;
        t.path = pathIndex;
        // ColorR to ColorA follow one another in the enum, so adding c = 0 to 3 picks red, green,
        // blue and alpha in the order of the authored list.
        t.property = isColor ? static_cast<AnimatedProperty>(static_cast<int>(AnimatedProperty::ColorR) + c) : known->property;
        t.offset = offset;
        clip.tracks.push_back(std::move(t));
    }
    float last = 0;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        std::string ki = r.At(at + ".keys", i);
        if (!k.is_array() || k.size() != 2) return r.Fail(ki, "expected [time, value]");
        float time = 0;
        if (!r.Time(k[0], ki, clip.length, time)) return false;
        // Sampling searches the keys by halves and needs them in order. Equal times are let
        // through, as they are the way to author a jump.
        if (i > 0 && time < last) return r.Fail(ki, "key times must not decrease");
        last = time;
        // The reference holds because no track is added any more while the keys are read.
        AnimationClip::Track& track = clip.tracks[first];
        if (isColor) {
            if (!k[1].is_array() || k[1].size() != 4) return r.Fail(ki, "expected a colour [r, g, b, a]");
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                if (!r.Number(k[1][static_cast<std::size_t>(c)], ki, v)) return false;
                // One authored colour key becomes four number keys at the same time: [0.5, [1, 0,
                // 0, 1]] adds (0.5, 1) to red and alpha and (0.5, 0) to green and blue.
                clip.tracks[first + static_cast<std::size_t>(c)].keys.push_back({time, v});
            }
        } else if (track.property == AnimatedProperty::Sprite) {
            std::string sprite;
            if (!r.Text(k[1], ki, sprite)) return false;
            track.sprites.push_back({time, std::move(sprite)});
        } else {
            float v = 0;
            if (!r.Number(k[1], ki, v)) return false;
            track.keys.push_back({time, v});
        }
    }
    return true;
}

// Returns null after any problem, with the reason left in the reader. The comma in the returns
// drops the false that Fail gives and hands back nullptr instead.
std::shared_ptr<AnimationClip> ReadClip(FileReader& r, const json& j, const std::string& at, const std::string& name) {
    if (!j.is_object()) return r.Fail(at, "expected an object"), nullptr;
    if (!r.OnlyKeys(j, at, {"length", "loop", "tracks", "events"})) return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    auto length = j.find("length");
    if (length == j.end()) return r.Fail(at + ".length", "missing"), nullptr;
    if (!r.Number(*length, at + ".length", clip->length)) return nullptr;
    // The length comes before tracks and events because their times are checked against it. The
    // test is on the float, so a value so small that it rounds to 0 is refused too.
    if (!(clip->length > 0)) return r.Fail(at + ".length", "must be above 0"), nullptr;
    if (!r.Flag(j, at, "loop", clip->loop)) return nullptr;
    if (auto tracks = j.find("tracks"); tracks != j.end()) {
        if (!tracks->is_array()) return r.Fail(at + ".tracks", "expected a list"), nullptr;
        for (std::size_t i = 0; i < tracks->size(); ++i)
            if (!ReadTrack(r, (*tracks)[i], r.At(at + ".tracks", i), *clip)) return nullptr;
    }
    if (auto events = j.find("events"); events != j.end()) {
        if (!events->is_array()) return r.Fail(at + ".events", "expected a list"), nullptr;
        for (std::size_t i = 0; i < events->size(); ++i) {
            const json& e = (*events)[i];
            std::string ei = r.At(at + ".events", i);
            if (!e.is_object()) return r.Fail(ei, "expected an object"), nullptr;
            if (!r.OnlyKeys(e, ei, {"time", "name"})) return nullptr;
            AnimationClip::Event ev{0, {}};
            // Both fields are looked for before e["time"] and e["name"] are used, since reading a
            // missing key of a const json object is undefined.
            if (!e.contains("time")) return r.Fail(ei + ".time", "missing"), nullptr;
            if (!e.contains("name")) return r.Fail(ei + ".name", "missing"), nullptr;
            if (!r.Time(e["time"], ei + ".time", clip->length, ev.time)) return nullptr;
            if (!r.Text(e["name"], ei + ".name", ev.name)) return nullptr;
            clip->events.push_back(std::move(ev));
        }
        // Unlike keys, events may be authored in any order. The sort is stable to keep the
        // authored order of events at the same time.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationClip::Event& a, const AnimationClip::Event& b) { return a.time < b.time; });
    }
    return clip;
}

// A state's clip named before every file is read: "<clip>" of the same file or "<stem>/<clip>".
struct ClipReference {
    // The controller can still be changed at this stage, so that the clip can be put in later.
    std::shared_ptr<AnimatorController> controller;
    // An index, since the list of states may move in memory as more are added.
    std::size_t state;
    std::string name;
    // Where the name was written, kept for the error message because the file's reader is gone by
    // the time the name is looked up.
    std::string label, path;
};

// A controller whose states are known but whose links between them are still raw json. It waits
// here until the clips named across files have been found.
struct ParsedController {
    std::shared_ptr<AnimatorController> controller;
    std::string label;
    // An object keyed by the state's index as text, "0", "1" and so on, plus "any" for the
    // transitions from any state. States without transitions have no entry.
    json transitions;  // states' and the any-state transitions, read once every state is known
    // Null when the file has no attack timing.
    json attackTiming;
};

// Turns state and parameter names into indices, so c must already hold all its states and
// parameters. The order of the list is kept in out, because transitions are tried in that order.
bool ReadTransitions(FileReader& r, const json& list, const std::string& at, AnimatorController& c,
                     std::vector<AnimatorController::Transition>& out, bool anyState) {
    if (!list.is_array()) return r.Fail(at, "expected a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& t = list[i];
        std::string ti = r.At(at, i);
        if (!t.is_object()) return r.Fail(ti, "expected an object");
        if (!r.OnlyKeys(t, ti, {"to", "when", "atEnd"})) return false;
        AnimatorController::Transition tr;
        std::string to;
        if (!t.contains("to")) return r.Fail(ti + ".to", "missing");
        if (!r.Text(t["to"], ti + ".to", to)) return false;
        tr.to = c.FindState(to);
        // The state is looked up among all of the controller's states, so a transition may lead to
        // one authored further down.
        if (tr.to < 0) return r.Fail(ti + ".to", "unknown state \"" + to + "\"");
        if (!r.Flag(t, ti, "atEnd", tr.atEnd)) return false;
        if (tr.atEnd && anyState) return r.Fail(ti + ".atEnd", "a transition from any state has no clip end");
        if (auto when = t.find("when"); when != t.end()) {
            if (!when->is_object()) return r.Fail(ti + ".when", "expected {\"parameter\": true or false}");
            for (auto w = when->begin(); w != when->end(); ++w) {
                int p = c.FindParameter(w.key());
                if (p < 0) return r.Fail(ti + ".when." + w.key(), "unknown parameter");
                if (!w->is_boolean()) return r.Fail(ti + ".when." + w.key(), "expected true or false");
                tr.conditions.push_back({p, w->get<bool>()});
            }
        }
        // An empty list of conditions counts as fulfilled, so a transition with neither would hold
        // at all times. An empty "when" is treated like a missing one.
        if (tr.conditions.empty() && !tr.atEnd) return r.Fail(ti, "needs \"when\" or \"atEnd\"");
        out.push_back(std::move(tr));
    }
    return true;
}

}  // namespace

// ---- the library ----

namespace {

using ClipMap = std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>;
using ControllerMap = std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>;
using KindMap = std::map<std::string, std::map<int, std::string>, std::less<>>;

// Every *.json of the folder, sorted by name.
bool ListFiles(const std::string& directory, std::vector<std::filesystem::path>& files, std::string& error) {
    namespace fs = std::filesystem;
    // The overloads that take an error code report a missing or unreadable folder through ec,
    // where the plain ones would throw.
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    // A failed step also ends the loop, so ec has to be looked at again here to tell an error from
    // the end of the folder.
    if (ec) {
        error = directory + ": cannot read the folder (" + ec.message() + ")";
        return false;
    }
    // The order in which a folder is listed is unspecified. Sorting makes the files load in the
    // same order everywhere, so the same faulty file is named first on each machine.
    std::sort(files.begin(), files.end());
    return true;
}

// The steps of reading a folder: each file's clips and states, then what needs every file read
// (clips named across files), then what needs every state and clip (transitions, the attack
// clip, the targets), then the kinds' choice of controller.
class FolderReading {
public:
    // Keeps references to the two maps and fills them directly, so they must outlive this object.
    // The steps must run in the order ReadFile for each file, ResolveClipReferences,
    // FinishControllers, ReadKinds.
    FolderReading(ClipMap& clips, ControllerMap& controllers) : clips_(clips), controllers_(controllers) {}

    bool ReadFile(const std::string& directory, const std::filesystem::path& file, std::string& error) {
        FileReader r(directory + "/" + file.filename().string());
        json j;
        if (!r.Parse(j)) return error = r.error(), false;
        const std::string stem = file.stem().string();
        // This file names controllers that other files define, so it is put aside until all of
        // them are finished.
        if (stem == "kinds") {
            kinds_ = std::move(j);
            kindsLabel_ = r.label();
            return true;
        }
        // The clips of this file by their bare names, for states that name a clip without a stem.
        std::map<std::string, std::shared_ptr<AnimationClip>> local;
        if (r.OnlyKeys(j, "", {"parameters", "defaultState", "states", "anyState", "attackTiming", "clips"}))
            ReadClips(r, j, stem, local);
        // States come after clips because a state looks up its clip among those just read.
        if (r.ok()) ReadStates(r, j, stem, local);
        return r.ok() || (error = r.error(), false);
    }

    // Clips are stored as "<stem>/<clip>", so a state's "hero/Run" is found whichever file was
    // read first. This must come before FinishControllers, which reads each state's clip and would
    // meet a null pointer for those named across files.
    bool ResolveClipReferences(std::string& error) {
        for (const ClipReference& ref : references_) {
            auto it = clips_.find(ref.name);
            if (it == clips_.end()) {
                error = ref.label + ": " + ref.path + ": no clip \"" + ref.name + "\"";
                return false;
            }
            ref.controller->states[ref.state].clip = it->second;
        }
        return true;
    }

    bool FinishControllers(std::string& error) {
        for (ParsedController& p : parsed_) {
            // This reader parses nothing; it carries the file's label so that late errors look
            // like those found while reading.
            FileReader r(p.label);
            AnimatorController& c = *p.controller;
            ReadStateTransitions(r, p, c);
            if (r.ok() && !p.attackTiming.is_null()) ReadAttackTiming(r, p.attackTiming, c);
            if (!r.ok()) return error = r.error(), false;
            // Needs the final clip of each state, and so runs after the references are resolved.
            // Once stored below, the controller is handed out as const and shared.
            BindTargets(c);
            controllers_[c.name] = p.controller;
        }
        return true;
    }

    bool ReadKinds(KindMap& kinds, std::string& error) const {
        // The label doubles as the sign that a kinds file was read. Without one the load succeeds
        // and no family has an entry.
        if (kindsLabel_.empty()) return true;
        FileReader r(kindsLabel_);
        // Accepts a name if a finished controller has it, so a misspelt one stops the load here
        // and does not surface later as a missing animation.
        auto known = [&](const json& v, const std::string& at, std::string& out) {
            if (!r.Text(v, at, out)) return false;
            if (!controllers_.count(out)) return r.Fail(at, "no controller \"" + out + "\"");
            return true;
        };
        for (auto f = kinds_.begin(); r.ok() && f != kinds_.end(); ++f) {
            if (!f.key().empty() && f.key()[0] == '_') continue;
            auto& family = kinds[f.key()];
            std::string name;
            // The short form, where one controller serves the whole family. It is stored under -1,
            // just as "default" is in the long form.
            if (f->is_string()) {
                if (known(*f, f.key(), name)) family[-1] = name;
                continue;
            }
            if (!f->is_object()) {
                r.Fail(f.key(), "expected a controller name or {\"default\": name, \"<id>\": name}");
                break;
            }
            // {"default": "A", "7": "B"} becomes -1 -> A and 7 -> B.
            for (auto e = f->begin(); r.ok() && e != f->end(); ++e) {
                std::string at = f.key() + "." + e.key();
                int id = -1;
                if (e.key() != "default") {
                    char* end = nullptr;
                    long v = std::strtol(e.key().c_str(), &end, 10);
                    // The empty key needs its own test, because strtol stops at once and leaves
                    // end on the closing zero. Text after the digits, as in "7a", is refused
                    // through *end. Negative ids are refused, which keeps -1 free for the default,
                    // and the upper limit makes the cast to int exact; a number too large for long
                    // comes back as its maximum and fails there too.
                    if (e.key().empty() || *end != '\0' || v < 0 || v > 1000000) {
                        r.Fail(at, "expected \"default\" or a kind id");
                        break;
                    }
                    id = static_cast<int>(v);
                }
                if (known(*e, at, name)) family[id] = name;
            }
        }
        return r.ok() || (error = r.error(), false);
    }

private:
    void ReadClips(FileReader& r, const json& j, const std::string& stem,
                   std::map<std::string, std::shared_ptr<AnimationClip>>& local) {
        auto clips = j.find("clips");
        if (clips == j.end()) return;
        if (!clips->is_object()) {
            r.Fail("clips", "expected {\"name\": clip}");
            return;
        }
        for (auto c = clips->begin(); r.ok() && c != clips->end(); ++c) {
            // The slash divides stem from clip in full names, and ReadStates tells the two kinds
            // of name apart by it, so a clip's own name must not contain one.
            if (c.key().empty() || c.key().find('/') != std::string::npos) {
                r.Fail("clips." + c.key(), "a clip name is not empty and has no '/'");
                return;
            }
            auto clip = ReadClip(r, *c, "clips." + c.key(), c.key());
            if (!clip) return;
            // The same clip is filed twice, under its bare name for this file's states and under
            // its full name for the library and for other files.
            local[c.key()] = clip;
            clips_[stem + "/" + c.key()] = clip;
        }
    }

    void ReadStates(FileReader& r, const json& j, const std::string& stem,
                    const std::map<std::string, std::shared_ptr<AnimationClip>>& local) {
        // A file may hold clips alone, for use by AnimationPlayer. One with other controller
        // fields but no states is refused as incomplete, and one with neither clips nor states as
        // empty.
        auto states = j.find("states");
        if (states == j.end()) {
            if (j.contains("parameters") || j.contains("defaultState") || j.contains("anyState") ||
                j.contains("attackTiming"))
                r.Fail("states", "missing");
            else if (local.empty())
                r.Fail("", "holds neither clips nor states");
            return;
        }
        auto c = std::make_shared<AnimatorController>();
        c->name = stem;
        if (auto params = j.find("parameters"); params != j.end()) {
            if (!params->is_object()) r.Fail("parameters", "expected {\"name\": default}");
            for (auto p = params->begin(); r.ok() && p != params->end(); ++p) {
                if (!p->is_boolean()) r.Fail("parameters." + p.key(), "expected true or false");
                // Both lists grow together, so one index serves a parameter's name and its
                // default.
                c->parameters.push_back(p.key());
                c->parameterDefaults.push_back(p->is_boolean() && p->get<bool>());
            }
        }
        if (r.ok() && (!states->is_array() || states->empty())) r.Fail("states", "expected a list of states");
        json transitions = json::object();
        // The state being read is added at the end of the pass, so the look-up by name sees the
        // earlier ones and finds a duplicate without meeting the state itself.
        for (std::size_t i = 0; r.ok() && i < states->size(); ++i) {
            const json& s = (*states)[i];
            std::string si = FileReader::At("states", i);
            if (!s.is_object()) {
                r.Fail(si, "expected an object");
                break;
            }
            if (!r.OnlyKeys(s, si, {"name", "clip", "transitions"})) break;
            AnimatorController::State state;
            std::string clipName;
            if (!s.contains("name")) r.Fail(si + ".name", "missing");
            else if (r.Text(s["name"], si + ".name", state.name) && c->FindState(state.name) >= 0)
                r.Fail(si + ".name", "a second state \"" + state.name + "\"");
            if (r.ok() && !s.contains("clip")) r.Fail(si + ".clip", "missing");
            if (!r.ok() || !r.Text(s["clip"], si + ".clip", clipName)) break;
            if (clipName.find('/') == std::string::npos) {
                auto it = local.find(clipName);
                if (it == local.end()) {
                    r.Fail(si + ".clip", "no clip \"" + clipName + "\" in this file");
                    break;
                }
                state.clip = it->second;
            } else {
                // The state is not in the list yet, so the present size is the index it will get.
                // Its clip stays null until ResolveClipReferences fills it in.
                references_.push_back({c, c->states.size(), clipName, r.label(), si + ".clip"});
            }
            // Kept as raw json, since a transition may name a state that has not been read yet.
            if (s.contains("transitions")) transitions[std::to_string(i)] = s["transitions"];
            c->states.push_back(std::move(state));
        }
        if (r.ok()) {
            auto d = j.find("defaultState");
            std::string name;
            if (d == j.end()) r.Fail("defaultState", "missing");
            else if (r.Text(*d, "defaultState", name) && (c->defaultState = c->FindState(name)) < 0)
                r.Fail("defaultState", "unknown state \"" + name + "\"");
        }
        if (r.ok() && j.contains("anyState")) transitions["any"] = j["anyState"];
        // An attack timing that is missing or written as null arrives as null and is skipped
        // later.
        if (r.ok()) parsed_.push_back({c, r.label(), std::move(transitions), j.value("attackTiming", json())});
    }

    static void ReadStateTransitions(FileReader& r, ParsedController& p, AnimatorController& c) {
        for (std::size_t i = 0; r.ok() && i < c.states.size(); ++i) {
            auto t = p.transitions.find(std::to_string(i));
            if (t == p.transitions.end()) continue;
            std::string at = FileReader::At("states", i) + ".transitions";
            if (!ReadTransitions(r, *t, at, c, c.states[i].transitions, false)) return;
            for (const AnimatorController::Transition& tr : c.states[i].transitions)
                if (tr.atEnd && c.states[i].clip->loop) {
                    r.Fail(at, "\"atEnd\" needs a clip that plays once");
                    return;
                }
        }
        if (r.ok() && p.transitions.contains("any"))
            ReadTransitions(r, p.transitions["any"], "anyState", c, c.anyState, true);
    }

    // Makes sure that 0 < hit time < clip length and that the clip plays once. Retimed divides by
    // the hit time and by the time left after it, so both have to be above 0.
    static void ReadAttackTiming(FileReader& r, const json& a, AnimatorController& c) {
        std::string stateName;
        if (!a.is_object()) {
            r.Fail("attackTiming", "expected {\"state\", \"hitEvent\"}");
            return;
        }
        if (!r.OnlyKeys(a, "attackTiming", {"state", "hitEvent"})) return;
        if (!a.contains("state")) r.Fail("attackTiming.state", "missing");
        else if (!a.contains("hitEvent")) r.Fail("attackTiming.hitEvent", "missing");
        else if (r.Text(a["state"], "attackTiming.state", stateName) &&
                 r.Text(a["hitEvent"], "attackTiming.hitEvent", c.hitEvent)) {
            c.attackState = c.FindState(stateName);
            if (c.attackState < 0) {
                r.Fail("attackTiming.state", "unknown state \"" + stateName + "\"");
                return;
            }
            const AnimationClip& clip = *c.states[static_cast<std::size_t>(c.attackState)].clip;
            const AnimationClip::Event* hit = clip.FindEvent(c.hitEvent);
            if (clip.loop) r.Fail("attackTiming.state", "the attack clip must play once");
            else if (!hit) r.Fail("attackTiming.hitEvent", "the attack clip has no such event");
            else if (!(hit->time > 0 && hit->time < clip.length))
                r.Fail("attackTiming.hitEvent", "the hit must fall inside the clip, after its start");
        }
    }

    // Each state's clip paths as indices into the controller's list of targets.
    static void BindTargets(AnimatorController& c) {
        // If one state's clip uses "Pivot" and "Pivot/Image" and the next uses "Pivot/Image"
        // alone, the targets are those two paths and the second state's list is {1}. Each list
        // runs parallel to its clip's paths, so a track's path index leads through it to the
        // target.
        for (AnimatorController::State& s : c.states) {
            s.targetOfPath.clear();
            for (const std::string& path : s.clip->paths) {
                auto it = std::find(c.targets.begin(), c.targets.end(), path);
                // insert returns a fresh iterator, which keeps the index below correct even when
                // the vector has moved in memory.
                if (it == c.targets.end()) it = c.targets.insert(c.targets.end(), path);
                s.targetOfPath.push_back(static_cast<int>(it - c.targets.begin()));
            }
        }
    }

    ClipMap& clips_;
    ControllerMap& controllers_;
    // Controllers that wait for their transitions, in the order the files were read.
    std::vector<ParsedController> parsed_;
    std::vector<ClipReference> references_;
    json kinds_;
    std::string kindsLabel_;
};

}  // namespace

// Stops at the first problem, with error set by the step that found it. The raw json lives in the
// local FolderReading and is gone when the load returns.
bool AnimatorLibrary::Load(const std::string& directory, std::string& error) {
    std::vector<std::filesystem::path> files;
    if (!ListFiles(directory, files, error)) return false;
    FolderReading reading(clips_, controllers_);
    for (const std::filesystem::path& file : files)
        if (!reading.ReadFile(directory, file, error)) return false;
    return reading.ResolveClipReferences(error) && reading.FinishControllers(error) && reading.ReadKinds(kinds_, error);
}

// An unknown name gives null without a log line, unlike the fitted form below. The map's
// transparent comparison lets the string_view be looked up without building a string.
std::shared_ptr<const AnimatorController> AnimatorLibrary::Controller(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

std::shared_ptr<const AnimatorController> AnimatorLibrary::Controller(std::string_view name, float attackClipLength,
                                                                      float attackHitTime) const {
    // The figures are compared exactly, so 0.5 and 0.501 give two fitted controllers. This const
    // method writes to fitted_ without a lock, so callers on several threads must take turns.
    auto key = std::make_tuple(std::string(name), attackClipLength, attackHitTime);
    if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
    auto base = Controller(name);
    if (!base) {
        LogBug("no animator controller \"" + std::string(name) + "\"");
        return nullptr;
    }
    // Null when the controller has no attack clip or the figures do not fit. Failures are not
    // cached, so each further request tries again and logs again.
    auto fitted = base->Retimed(attackClipLength, attackHitTime);
    if (!fitted) {
        LogBug("animator controller \"" + std::string(name) + "\" cannot fit an attack clip of " +
               std::to_string(attackClipLength) + " s with the hit at " + std::to_string(attackHitTime) + " s");
        return nullptr;
    }
    fitted_[key] = fitted;
    return fitted;
}

std::shared_ptr<const AnimationClip> AnimatorLibrary::Clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> AnimatorLibrary::Clips(std::string_view stem) const {
    std::unordered_map<std::string, std::shared_ptr<const AnimationClip>> out;
    // The slash belongs to the prefix so that the stem "hero" does not pick up clips of a file
    // named "hero2".
    std::string prefix = std::string(stem) + "/";
    // The map is sorted, so all names with this prefix stand side by side: start at the first and
    // stop at the first that differs. "hero/Run" is returned as "Run", and an unknown stem gives
    // an empty map.
    for (auto it = clips_.lower_bound(prefix); it != clips_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out[it->first.substr(prefix.size())] = it->second;
    return out;
}

// With -1 -> A and 7 -> B, id 7 gives B and id 8 falls back to A; id -1 finds the default at the
// first look-up. The view points at the string stored in kinds_, so it must not be kept longer
// than the library.
std::string_view AnimatorLibrary::ControllerNameForKind(std::string_view family, int id) const {
    auto f = kinds_.find(family);
    if (f == kinds_.end()) return {};
    if (auto e = f->second.find(id); e != f->second.end()) return e->second;
    if (auto e = f->second.find(-1); e != f->second.end()) return e->second;
    return {};
}
