// A replay enters its battle the way the recording did: a fresh game on a fresh copy of the
// profile, built with the run's seed and run in frames of the recorded length up to the lobby;
// then the random stream is put where it stood at the recorded entry and every move is made
// after the same frame. The battle is then the same, draw for draw.
#include "app/replay.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "battle/BattleSpeed_Script.h"
#include "battle/BattleStartDirection_Script.h"
#include "battle/Enviroment_Manager.h"
#include "battle/Battle_Manager.h"
#include "battle/Pause_Script.h"
#include "battle/Result_Script.h"
#include "core/Game_Manager.h"
#include "data/ContentLoader.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileKeys.h"
#include "data/ProfileTransfer.h"
#include "data/SaveSystem_Manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/sdl/sdl_app.h"
#include "platform/settings_store.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "services/TutorialBox_Script.h"
#include "services/TutorialPannel_Script.h"
#include "services/TutorialSystem_Manager.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFormat = "coopraid-replay";
constexpr int kVersion = 2;  // 2 added battles played by hand; version 1 files read as before
constexpr int kSimVersion = 1;  // a run of the simulator alone is still written as version 1
constexpr std::int64_t kMaxFrames = 10'000'000;  // far past any battle: a file that never ends

// Writes the four 32-bit words of the state as 32 lower-case hex digits, first word first. Zero
// padding gives each word exactly 8 digits, which RngFromHex relies on to split the text; the
// buffer has one more byte for the terminator.
std::string RngHex(const Random::State& s) {
    char buf[33];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", s[0], s[1], s[2], s[3]);
    return buf;
}

// Reads back what RngHex wrote. It may leave out partly filled when it returns false, so callers
// use the state only on true.
bool RngFromHex(const std::string& hex, Random::State& out) {
    if (hex.size() != 32) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const char* from = hex.data() + 8 * i;
        // Each word must use up all of its 8 digits. A stray character stops from_chars early, and
        // then p falls short of from + 8.
        auto [p, ec] = std::from_chars(from, from + 8, out[i], 16);
        if (ec != std::errc() || p != from + 8) return false;
    }
    return out != Random::State{};  // the all-zero state never moves
}

// The moves a run without the hand flag may hold. A skill names a slot from 0 to 15; the others
// must carry slot -1, so a stray slot on "left" is refused at load instead of being ignored while
// playing.
bool KnownCall(const BattleCall& c) {
    if (c.call == "skill") return c.slot >= 0 && c.slot < 16;
    return c.slot == -1 && (c.call == "right" || c.call == "left" || c.call == "stop" || c.call == "surrender");
}

// The keys a battle reads: the arrows' letters and the back key (pause and resume).
constexpr int kBattleKeys[] = {27, 'a', 'd'};

// Tests a key against kBattleKeys, the table that recording also goes through. A key added there
// is accepted here, but PlayRecorder::State::held has a fixed size of three and must grow with it.
bool BattleKey(int key) {
    for (int k : kBattleKeys)
        if (k == key) return true;
    return false;
}

// Moves of a battle played by hand. Keys and the window's focus come before their frame, as the
// window takes them between frames; the rest are the battle's buttons, pressed inside the frame
// where the pointer router presses them.
bool KnownHandCall(const BattleCall& c) {
    if (c.call == "skill") return c.slot >= 0 && c.slot < 16;
    // For key moves the slot field carries the key code, which MoveJson writes out under the name
    // "key".
    if (c.call == "key-down" || c.call == "key-up") return BattleKey(c.slot);
    static const char* const names[] = {"left", "left-stop", "right", "right-stop", "pause", "resume", "speed",
                                        "surrender", "tutorial", "focus-lost", "focus-back"};
    for (const char* n : names)
        if (c.call == n) return c.slot == -1;
    return false;
}

// Splits hand-made moves between HandPlayer::BeforeFrame and HandPlayer::InFrame. Both ask this
// function, so each move is handled by exactly one of them.
bool BeforeFrameCall(const BattleCall& c) {
    return c.call == "key-down" || c.call == "key-up" || c.call == "focus-lost" || c.call == "focus-back";
}

// A battle's own content, as its checksum covers it.
std::uint32_t BattleCrc(json b) {
    // The argument is a copy, so dropping the old checksum leaves the caller's value alone. The
    // sum is taken over the compact dump of the parsed value, whose object keys are sorted, so
    // line breaks and key order in the file do not change it.
    b.erase("crc");
    return profile_transfer::Crc32(b.dump());
}

}  // namespace

namespace {

// Writes one run of moves as an object. Fields at their default are left out: a count of 1 and a
// slot of -1 are not written, and FromJson puts the same defaults back.
json MoveJson(const Replay::Run& r, bool hand) {
    json m = {{"frame", r.frame}, {"call", r.call.call}};
    if (r.count != 1) m["count"] = r.count;
    if (hand && (r.call.call == "key-down" || r.call.call == "key-up"))
        m["key"] = r.call.slot;
    else if (r.call.slot >= 0)
        m["slot"] = r.call.slot;
    return m;
}

// Builds the JSON value of one battle. A battle without the hand flag stops at the common fields;
// a battle played by hand also gets its own profile, its frame lengths, its starting state and a
// checksum.
json BattleJson(const Replay::Battle& b) {
    json head = {{"type", b.type}, {"stage", b.stage}, {"rng", RngHex(b.rng)}, {"skills", b.skills},
                 {"frames", b.frames}, {"result", b.result}};
    json moves = json::array();
    for (const Replay::Run& r : b.runs) moves.push_back(MoveJson(r, b.hand));
    head["moves"] = moves;
    if (!b.hand) return head;
    head["hand"] = true;
    // The profile is kept as text in memory but nested as an object in the file, so it must be
    // valid JSON here: json::parse throws on empty text.
    head["profile"] = json::parse(b.profile);
    json frames = json::array();
    // Lengths are stored as pairs of microseconds and count, so 500 equal frames of 16667 take one
    // entry, [16667, 500].
    for (const Replay::Battle::Frames& f : b.frameUs) frames.push_back(json::array({f.us, f.count}));
    head["frameUs"] = frames;
    head["phaseUs"] = b.phaseUs;
    head["frameScale"] = b.frameScale;
    head["timeScale"] = b.timeScale;
    head["drinks"] = b.drinks;
    head["keysHeld"] = b.keysHeld;
    head["speed"] = b.speed;
    head["tutorial"] = b.tutorial;
    head["tutorialStep"] = b.tutorialStep;
    head["openingRng"] = RngHex(b.openingRng);
    head["gameFrame"] = b.gameFrame;
    head["clouds"] = b.clouds;
    // This must stay the last field added: the checksum covers what head holds at this point, and
    // FromJson recomputes it over the whole battle except "crc". A field added below this line
    // would make each hand-made recording fail its check.
    head["crc"] = BattleCrc(head);
    return head;
}

}  // namespace

// Lays the text out by hand around values dumped by the JSON library, which does the quoting and
// escaping. The replay's profile must hold valid JSON by now, since parsing empty text throws; for
// a BattleRecorder that means a Seal that returned true.
std::string Replay::ToJson() const {
    // One move a line keeps a kept replay readable in a diff.
    auto battleText = [](const Battle& b) {
        json head = BattleJson(b);
        // The moves are taken out of the object so that they can be written last, one to a line,
        // after the short fields.
        json moves = head["moves"];
        head.erase("moves");
        std::string out = "  {";
        for (const auto& [key, value] : head.items()) out += json(key).dump() + ": " + value.dump() + (b.hand ? ",\n   " : ", ");
        out += "\"moves\": [";
        for (std::size_t i = 0; i < moves.size(); ++i) out += std::string(i ? ",\n    " : "\n    ") + moves[i].dump();
        return out + (moves.empty() ? "]}" : "\n  ]}");
    };
    // One hand-played battle is enough to raise the file to version 2, because a version 1 file is
    // read with the hand flag ignored.
    bool hand = false;
    for (const Battle& b : battles) hand = hand || b.hand;
    json head = {{"format", kFormat}, {"version", hand ? kVersion : kSimVersion}, {"seed", seed}, {"frameUs", frameUs},
                 {"skills", countSkills}, {"lang", lang}, {"profile", json::parse(profile)}};
    std::string out = "{\n";
    for (const auto& [key, value] : head.items()) out += " " + json(key).dump() + ": " + value.dump() + ",\n";
    out += " \"battles\": [\n";
    for (std::size_t i = 0; i < battles.size(); ++i) out += (i ? ",\n" : "") + battleText(battles[i]);
    return out + "\n ]\n}\n";
}

// Reads and checks a whole replay. Errors come back in why with a result of false, and out may
// then hold the battles read so far, so it must be dropped. What passes here is used by the
// players without a second range check, so a new field needs its limits here.
bool Replay::FromJson(std::string_view text, Replay& out, std::string& why) {
    out = Replay{};
    // 64u << 20 is 67108864 bytes; the test comes before parsing, so a larger text costs no parse.
    if (text.size() > 64u << 20) return why = "the file is too big for a replay", false;
    // The last argument turns exceptions off for this parse; broken text gives a discarded value
    // instead, which the next test catches together with JSON that is not an object.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return why = "the file is not JSON (a recording cut short, or not a replay at all)", false;
    if (doc.value("format", "") != kFormat)
        return why = std::string("the file is not a replay (its \"format\" must be \"") + kFormat + "\")", false;
    const int version = doc.value("version", 0);
    if (version < 1 || version > kVersion)
        return why = "the replay's \"version\" must be 1 to " + std::to_string(kVersion), false;
    try {
        out.seed = doc.at("seed").get<std::uint64_t>();
        out.frameUs = doc.at("frameUs").get<std::int64_t>();
        if (out.frameUs < 1000 || out.frameUs > 100000) return why = "\"frameUs\" must be 1000 to 100000", false;
        out.countSkills = doc.value("skills", false);
        out.lang = doc.value("lang", "en");
        if (out.lang != "en" && out.lang != "ko") return why = "\"lang\" must be en or ko", false;
        out.profile = doc.at("profile").dump();
        int index = 0;
        for (const json& b : doc.at("battles")) {
            ++index;
            const std::string which = "battle " + std::to_string(index) + ": ";
            Battle battle;
            // The flag counts only from version 2 on; an older file is read by the simulator's
            // rules even if it carries the field.
            battle.hand = version >= 2 && b.value("hand", false);
            if (battle.hand) {
                // The checksum is compared before the other fields are read, so a damaged battle
                // is reported as damaged and not as some odd value further down. The type test
                // comes before get, which would convert other kinds of number.
                if (!b.contains("crc") || !b.at("crc").is_number_unsigned() || b.at("crc").get<std::uint32_t>() != BattleCrc(b))
                    return why = which + "its checksum does not match: the recording was changed or damaged", false;
            }
            battle.type = b.at("type").get<std::string>();
            if (battle.type != "normal" && battle.type != "special") return why = "\"type\" must be normal or special", false;
            battle.stage = b.at("stage").get<int>();
            if (battle.stage < 1) return why = "\"stage\" must be 1 or more", false;
            if (!RngFromHex(b.at("rng").get<std::string>(), battle.rng))
                return why = "\"rng\" must be 32 hex digits, not all 0", false;
            battle.skills = b.at("skills").get<std::vector<std::int32_t>>();
            battle.frames = b.at("frames").get<std::int64_t>();
            if (battle.frames < 1 || battle.frames > kMaxFrames) return why = "\"frames\" must be 1 to " + std::to_string(kMaxFrames), false;
            battle.result = b.at("result").get<std::string>();
            std::int64_t last = -1;
            for (const json& m : b.at("moves")) {
                Run r;
                r.frame = m.at("frame").get<std::int64_t>();
                r.count = m.value("count", std::int64_t{1});
                // The optional key goes into the same slot field as a skill's number; without
                // either, the slot is -1.
                r.call = {m.at("call").get<std::string>(), battle.hand && m.contains("key") ? m.at("key").get<int>() : m.value("slot", -1)};
                if (!(battle.hand ? KnownHandCall(r.call) : KnownCall(r.call))) return why = "unknown move " + m.dump(), false;
                // Several moves may share a frame, as when a key goes down and a button is
                // pressed, but a frame may not go back: both players walk the moves with a cursor
                // that only moves forward. A hand-made move must also lie inside the battle, so
                // with 100 frames the last possible frame is 99.
                if (r.frame < last || r.count < 1 || r.frame > kMaxFrames || (battle.hand && r.frame >= battle.frames))
                    return why = "the moves must be in frame order: " + m.dump(), false;
                last = r.frame;
                battle.runs.push_back(r);
            }
            if (battle.hand) {
                battle.profile = b.at("profile").dump();
                // Adds up the counts, so that the lengths can be compared with the battle's own
                // number of frames.
                std::int64_t frames = 0;
                for (const json& f : b.at("frameUs")) {
                    Battle::Frames run{f.at(0).get<std::int64_t>(), f.at(1).get<std::int64_t>()};
                    if (f.size() != 2 || run.us < 0 || run.us > 10'000'000 || run.count < 1 || run.count > kMaxFrames)
                        return why = which + "a frame length must be [microseconds 0 to 10000000, count from 1], not " + f.dump(), false;
                    frames += run.count;
                    battle.frameUs.push_back(run);
                }
                // Each frame needs exactly one length. With lengths [16667, 2] and [16683, 1] the
                // battle must say 3 frames; any other number would leave frames without a length
                // or lengths without a frame.
                if (frames != battle.frames)
                    return why = which + "its frame lengths cover " + std::to_string(frames) + " frames, not its " +
                                 std::to_string(battle.frames),
                           false;
                battle.phaseUs = b.at("phaseUs").get<std::int64_t>();
                // The phase is what is left over after whole fixed steps, so it is always shorter
                // than one step.
                if (battle.phaseUs < 0 || battle.phaseUs >= TimeState::kFixedStepUs)
                    return why = which + "\"phaseUs\" must be 0 to " + std::to_string(TimeState::kFixedStepUs - 1), false;
                battle.frameScale = b.at("frameScale").get<float>();
                battle.timeScale = b.at("timeScale").get<float>();
                if (!(battle.frameScale >= 0 && battle.frameScale <= 100) || !(battle.timeScale >= 0 && battle.timeScale <= 100))
                    return why = which + "a time scale must be 0 to 100", false;
                battle.drinks = b.at("drinks").get<std::vector<std::int32_t>>();
                for (std::int32_t d : battle.drinks)
                    if (d < 0 || d >= 16) return why = which + "a packed drink must be 0 to 15", false;
                battle.keysHeld = b.at("keysHeld").get<std::vector<std::int32_t>>();
                for (std::int32_t k : battle.keysHeld)
                    if (!BattleKey(k)) return why = which + "a held key must be 27, 97 or 100", false;
                battle.speed = b.at("speed").get<std::int32_t>();
                if (battle.speed < 1 || battle.speed > 2) return why = which + "\"speed\" must be 1 or 2", false;
                battle.tutorial = b.at("tutorial").get<std::int32_t>();
                battle.tutorialStep = b.at("tutorialStep").get<std::int32_t>();
                // -1 stands for no tutorial; any other value is cast to TutorialType by
                // HandPlayer::Enter, so it has to stay below kTypes.
                if (battle.tutorial < -1 || battle.tutorial >= TutorialSystem_Manager::kTypes || battle.tutorialStep < 0 ||
                    battle.tutorialStep > 64)
                    return why = which + "\"tutorial\" must be -1 to " + std::to_string(TutorialSystem_Manager::kTypes - 1), false;
                if (!RngFromHex(b.at("openingRng").get<std::string>(), battle.openingRng))
                    return why = which + "\"openingRng\" must be 32 hex digits, not all 0", false;
                battle.gameFrame = b.at("gameFrame").get<std::int64_t>();
                if (battle.gameFrame < 1) return why = which + "\"gameFrame\" must be 1 or more", false;
                // Only the form is checked here. Whether the number of clouds fits the game is
                // known once the scene stands, and PutClouds decides it.
                battle.clouds = b.at("clouds").get<std::vector<std::vector<float>>>();
                for (const std::vector<float>& layer : battle.clouds)
                    if (layer.size() % 3 != 0 || layer.size() > 3000)
                        return why = which + "each cloud layer must be whole x y z triples", false;
            }
            out.battles.push_back(std::move(battle));
        }
    } catch (const json::exception& e) {
        // Catches missing fields and wrong types from all the at and get calls above, so none of
        // them needs a test of its own.
        return why = std::string("a field is missing or of the wrong kind (") + e.what() + ")", false;
    }
    if (out.battles.empty()) return why = "the replay holds no battle", false;
    return true;
}

// ---- recording ----

struct BattleRecorder::Impl {
    // The engine and the store are held by reference, so both must outlive the recorder.
    Engine& engine;
    SettingsStore& store;
    std::vector<ProfileKey> table;
    Replay replay;
    // The engine's frame count at the latest entry. Moves and battle length are counted from it,
    // which makes them independent of how long the start-up took.
    std::int64_t entryFrame = 0;
    // Why the profile could not be read at the first entry. The entry callback has no way to
    // report it, so it waits here for Seal.
    std::string startError;
};

BattleRecorder::BattleRecorder(Engine& engine, SettingsStore& store, std::vector<ProfileKey> table, std::uint64_t seed,
                               std::int64_t frameUs, bool countSkills, std::string lang)
    : impl_(std::make_unique<Impl>(Impl{engine, store, std::move(table), {}, 0, {}})) {
    impl_->replay.seed = seed;
    impl_->replay.frameUs = frameUs;
    impl_->replay.countSkills = countSkills;
    impl_->replay.lang = std::move(lang);
}

// The callback set by Attach captures this, so it has to go before the recorder does. The test
// covers a game manager that is already gone.
BattleRecorder::~BattleRecorder() {
    if (Game_Manager::Instance) Game_Manager::Instance->onBattleEnter = nullptr;
}

Replay& BattleRecorder::replay() { return impl_->replay; }

// Needs a living Game_Manager and must run before the first battle is entered. From then on, each
// entry opens a new battle in the replay, and Move adds to the newest one.
void BattleRecorder::Attach() {
    Game_Manager::Instance->onBattleEnter = [this](BattleType type, std::int32_t) {
        Impl& m = *impl_;
        Replay::Battle b;
        b.type = type == BattleType::Special ? "special" : "normal";
        // The random state is taken at the moment of entry; ReplayPlayer puts it back in the same
        // callback, so both battles draw from the same point on.
        b.rng = m.engine.random().GetState();
        // The skills the battle is fought with, also when they were chosen in memory only.
        const Player_Data& p = *Player_Data::Instance;
        b.skills.assign(p.selectSkillIDArr.begin(), p.selectSkillIDArr.end());
        m.entryFrame = m.engine.time().frameCount;
        // Only the first entry takes the profile. The battles after it are played on in the same
        // game, so they start from what the earlier ones left.
        if (m.replay.battles.empty()) {
            ProfileValues values;
            if (profile_transfer::Read(m.store, m.table, values, m.startError)) {
                // The skills in memory replace the stored ones in the copied values, so a replay's
                // fresh game starts with the skills that were really used. The store itself is not
                // written.
                for (int g = 0; g < Player_Data::kSkillGrades; ++g)
                    values[SaveSystem_Manager::SetRename_Func(SaveType::Skill_zzzSlotIDzzz_SkillID, g)] =
                        p.selectSkillIDArr[static_cast<std::size_t>(g)];
                m.replay.profile = profile_transfer::ToJson(values, m.table);
            }
        }
        m.replay.battles.push_back(std::move(b));
    };
}

// Adds a move to the newest battle at the current frame, merging repeats. "right" at frames 10, 11
// and 12 becomes one run with frame 10 and count 3; another "right" at frame 14 starts a new run.
// Moves made before any battle are dropped.
void BattleRecorder::Move(const BattleCall& c) {
    Impl& m = *impl_;
    if (m.replay.battles.empty()) return;
    std::int64_t frame = m.engine.time().frameCount - m.entryFrame;
    std::vector<Replay::Run>& runs = m.replay.battles.back().runs;
    // A run grows only if the same move comes in the very next frame. The same move twice in one
    // frame fails the test, because frame plus count is already one further, and both are kept.
    if (!runs.empty() && runs.back().call == c && runs.back().frame + runs.back().count == frame) {
        ++runs.back().count;
        return;
    }
    runs.push_back({frame, 1, c});
}

// Completes the newest battle and reports an earlier failure to read the profile. Call it while
// that battle still stands, since the stage comes from Battle_Manager and the length from the
// current frame. It does not set the result line; earlier battles in the same replay are not
// touched.
bool BattleRecorder::Seal(std::string& why) {
    Impl& m = *impl_;
    if (m.replay.battles.empty()) return why = "no battle was entered", false;
    if (!m.startError.empty()) return why = m.startError, false;
    m.replay.battles.back().stage = Battle_Manager::Instance ? Battle_Manager::Instance->battleID : 1;
    m.replay.battles.back().frames = m.engine.time().frameCount - m.entryFrame;
    return true;
}

// ---- the battle's buttons ----

namespace {

// A button of the battle and the move its press, release or click is.
struct BattleButton {
    Button* button = nullptr;
    // A held arrow needs two entries, one for its press and one for its release; other buttons act
    // on the click.
    enum class On { Press, Release, Click } on = On::Click;
    BattleCall call;
};

Button* ButtonAt(SceneObject* o) { return o ? o->GetComponent<Button>() : nullptr; }

// Collects the buttons with this action from o and everything below it, parents before children.
// There may be several, and a null o adds nothing. out is not cleared first.
void ButtonsWithAction(SceneObject* o, const std::string& action, std::vector<Button*>& out) {
    if (!o) return;
    if (Button* b = o->GetComponent<Button>(); b && b->action == action) out.push_back(b);
    for (int i = 0; i < o->childCount(); ++i) ButtonsWithAction(o->GetChild(i), action, out);
}

// Every button whose press reaches the battle's logic: the arrows, pause, speed, the skills, the
// pause panel's resume and surrender, and the tutorial's tap (it ends the hold on the back key).
std::vector<BattleButton> BattleButtons(Engine& engine) {
    using On = BattleButton::On;
    std::vector<BattleButton> out;
    // Missing buttons are skipped, so a screen without one of them gives a shorter list and not an
    // error. HandPlayer complains only when a recorded move needs the missing button.
    auto add = [&out](Button* b, On on, BattleCall c) {
        if (b) out.push_back({b, on, std::move(c)});
    };
    Scene& scene = engine.scene();
    Button* left = ButtonAt(scene.Find("Canvas/BattleUI/MoveLeft"));
    Button* right = ButtonAt(scene.Find("Canvas/BattleUI/MoveRight"));
    add(left, On::Press, {"left"});
    add(left, On::Release, {"left-stop"});
    add(right, On::Press, {"right"});
    add(right, On::Release, {"right-stop"});
    add(ButtonAt(scene.Find("Canvas/BattleUI/Pause")), On::Click, {"pause"});
    add(ButtonAt(scene.Find("Canvas/BattleUI/Speed")), On::Click, {"speed"});
    if (SkillSystem_Manager* skills = SkillSystem_Manager::Instance)
        for (std::size_t i = 0; i < skills->skillBtnClassArr.size(); ++i)
            if (SkillBtn_Script* b = skills->skillBtnClassArr[i])
                add(ButtonAt(b->gameObject()), On::Click, {"skill", static_cast<int>(i)});
    // The pause panel's buttons are found by action and not by path, so each button that resumes
    // or retreats is listed, wherever it sits in the panel.
    if (Battle_Manager* bm = Battle_Manager::Instance; bm && bm->pauseClass) {
        std::vector<Button*> found;
        ButtonsWithAction(bm->pauseClass->gameObject(), "Resume", found);
        for (Button* b : found) add(b, On::Click, {"resume"});
        found.clear();
        ButtonsWithAction(bm->pauseClass->gameObject(), "Retreat", found);
        for (Button* b : found) add(b, On::Click, {"surrender"});
    }
    if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance; t && t->pannelClass)
        if (Image* tap = t->pannelClass->pannelImageArr[TutorialPannel_Script::kTapArea])
            add(ButtonAt(tap->gameObject()), On::Click, {"tutorial"});
    return out;
}

// The clouds as they stand: per layer its position, then every cloud's in sibling order (the
// last one is the next to wrap round).
std::vector<std::vector<float>> TakeClouds() {
    std::vector<std::vector<float>> out;
    const Enviroment_Manager* env = Enviroment_Manager::Instance;
    if (!env) return out;
    for (SceneObject* layer : env->cloudGroupTrfArr) {
        std::vector<float> v;
        if (layer) {
            Vector3 p = layer->transform().position();
            v = {p.x, p.y, p.z};
            for (int i = 0; i < layer->childCount(); ++i) {
                Vector3 c = layer->GetChild(i)->transform().position();
                v.insert(v.end(), {c.x, c.y, c.z});
            }
        }
        // A missing layer still adds an empty list, which keeps the positions in the outer list in
        // step with cloudGroupTrfArr when PutClouds reads it.
        out.push_back(std::move(v));
    }
    return out;
}

// False when the game's clouds are not the recorded ones (another count).
bool PutClouds(const std::vector<std::vector<float>>& clouds) {
    // A game without scenery matches only a recording without clouds.
    Enviroment_Manager* env = Enviroment_Manager::Instance;
    if (!env) return clouds.empty();
    if (clouds.size() != env->cloudGroupTrfArr.size()) return false;
    for (std::size_t l = 0; l < clouds.size(); ++l) {
        SceneObject* layer = env->cloudGroupTrfArr[l];
        const std::vector<float>& v = clouds[l];
        if (!layer) {
            if (!v.empty()) return false;
            continue;
        }
        // One triple for the layer and one for each cloud: a layer with 5 clouds needs 3 * 6 = 18
        // numbers.
        if (v.size() != 3 * static_cast<std::size_t>(layer->childCount() + 1)) return false;
        // The layer is placed before its clouds, so the clouds' own positions are set last and
        // stand as recorded.
        layer->transform().SetPosition({v[0], v[1], v[2]});
        for (int i = 0; i < layer->childCount(); ++i) {
            // Triple 0 belongs to the layer, so cloud i starts at 3 * (i + 1): cloud 0 at 3, cloud
            // 1 at 6.
            const std::size_t at = 3 * static_cast<std::size_t>(i + 1);
            layer->GetChild(i)->transform().SetPosition({v[at], v[at + 1], v[at + 2]});
        }
    }
    return true;
}

// A hand-played battle ends as its result panel comes up: the player may leave it before every
// card has turned, and the line is settled by then.
bool ResultPanelUp(const Battle_Manager& bm) {
    return bm.battleState() == BattleState::Result && bm.resultClass && bm.resultClass->gameObject()->activeSelf();
}

// The key events that take a key from `before` to what the frame saw (held, pressed, released).
std::vector<bool> KeyEvents(bool before, bool held, bool down, bool up) {
    // Rebuilds the order of events from flags that do not tell it. A key that was down can only go
    // up first, and a key that was up can only go down first. So a quick tap, with before and held
    // both false but pressed and released set, gives down, up.
    std::vector<bool> downs;  // true: down, false: up
    bool now = before;
    auto push = [&](bool d) {
        downs.push_back(d);
        now = d;
    };
    if (before) {
        if (up) push(false);
        if (down) push(true);
    } else {
        if (down) push(true);
        if (up) push(false);
    }
    // Makes the events end in the state the frame saw. With before false, pressed and released
    // both set and the key still held, down and up are followed by one more down. It also covers a
    // held state that changed without either flag.
    if (now != held) push(held);
    return downs;
}

}  // namespace

// ---- recording a player's battles ----

struct PlayRecorder::State : std::enable_shared_from_this<PlayRecorder::State> {
    Engine& engine;
    SettingsStore& store;
    std::vector<ProfileKey> table;
    std::string file;
    // alive is cleared by ~PlayRecorder; callbacks and the engine's system may still reach this
    // state after that and must then do nothing. attached says that the game's hooks were set and
    // have to be taken back.
    bool alive = true, attached = false;
    Replay replay;
    bool inBattle = false;      // between an entry and its result
    std::int64_t entryFrame = 0;
    BattleLine line;
    bool surrendered = false;
    bool held[3] = {};          // the battle keys as the last frame left them
    std::function<void(bool)> focusChanged;  // the game's own

    State(Engine& e, SettingsStore& st, std::vector<ProfileKey> t, std::string f)
        : engine(e), store(st), table(std::move(t)), file(std::move(f)) {}

    Replay::Battle& battle() { return replay.battles.back(); }
    // 0 in the entry frame and one more with each frame after it, the same count HandPlayer keeps
    // in k_.
    std::int64_t frameIndex() const { return engine.time().frameCount - entryFrame; }

    // Adds one move with count 1; repeats are not merged here, since each press of a button is an
    // event of its own. Outside a battle it does nothing, so button and focus callbacks may call
    // it at any time.
    void Move(std::int64_t frame, BattleCall c) {
        if (!inBattle) return;
        if (c.call == "surrender") surrendered = true;
        battle().runs.push_back({frame, 1, std::move(c)});
    }

    // Runs inside the entry frame, before the battle has drawn from the random stream, and takes
    // what must be put back at that point: random states, clock, speed, skills, drinks and clouds.
    // What is settled only at the end of this frame is left to TakeStart.
    void Enter(BattleType type) {
        // A battle left without a result (the game offers no way) would have no line: not kept.
        if (inBattle) replay.battles.pop_back();
        inBattle = true;
        surrendered = false;
        entryFrame = engine.time().frameCount;
        Replay::Battle b;
        b.hand = true;
        b.type = type == BattleType::Special ? "special" : "normal";
        b.rng = engine.random().GetState();
        const TimeState& t = engine.time();
        // How far the clock stands past the last fixed step. Without it a replay could run its
        // fixed steps in other frames than the recording did.
        b.phaseUs = t.timeUs - t.fixedTimeUs;
        b.frameScale = t.frameScale;
        b.timeScale = t.timeScale;
        // held still shows the end of the previous frame, so a key pressed in the entry frame
        // itself is not listed here; EndOfFrame records it as a move of frame 0.
        for (int k = 0; k < 3; ++k)
            if (held[k]) b.keysHeld.push_back(kBattleKeys[k]);
        // Frames per shown frame serves as the speed unless the speed button's script is there to
        // give its own value. The lower limit of 1 matches what FromJson accepts.
        b.speed = std::max(1, engine.device().framesPerShown);
        if (SceneObject* o = engine.scene().Find("Canvas/BattleUI/Speed"))
            if (auto* speed = o->GetComponent<BattleSpeed_Script>()) b.speed = speed->speed();
        const Player_Data& p = *Player_Data::Instance;
        b.skills.assign(p.selectSkillIDArr.begin(), p.selectSkillIDArr.end());
        for (int d = 0; d < static_cast<int>(p.drinkDataArr.size()); ++d)
            if (p.CheckDrinkUse_Func(d)) b.drinks.push_back(d);
        if (Game_Manager* gm = Game_Manager::Instance; gm && gm->directionClass) b.openingRng = gm->directionClass->cageRandom.GetState();
        b.clouds = TakeClouds();
        b.gameFrame = engine.time().frameCount;
        replay.battles.push_back(std::move(b));
        line = BattleLine{};
        line.type = replay.battles.back().type;
        line.seed = replay.seed;
    }

    void Attach();  // once the game's manager and catalogue stand (the first frames of start-up)

    // After every frame's last phase.
    void EndOfFrame() {
        if (!alive) return;
        // Tried at the end of each frame until the game stands; after that the call returns at
        // once.
        Attach();
        Input& in = engine.input();
        for (int k = 0; k < 3; ++k) {
            const int key = kBattleKeys[k];
            // Key events are worked out after the frame from the difference to the last one, but
            // filed under this frame, because HandPlayer queues them before running it.
            if (inBattle)
                for (bool d : KeyEvents(held[k], in.GetKey(key), in.GetKeyDown(key), in.GetKeyUp(key)))
                    Move(frameIndex(), {d ? "key-down" : "key-up", key});
            // Updated outside battles too, so that Enter knows which keys are down when a battle
            // begins.
            held[k] = in.GetKey(key);
        }
        if (!inBattle) return;
        Replay::Battle& b = battle();
        // The unscaled length is what gets stored, since playback passes it to RunFrame and sets
        // the time scales separately. Frames of 16667, 16667 and 16683 give the runs {16667, 2}
        // and {16683, 1}.
        const std::int64_t us = engine.time().unscaledDeltaUs;
        if (!b.frameUs.empty() && b.frameUs.back().us == us)
            ++b.frameUs.back().count;
        else
            b.frameUs.push_back({us, 1});
        ++b.frames;
        if (b.frames == 1) TakeStart();
        Battle_Manager* bm = Battle_Manager::Instance;
        // Tested after this frame has been counted, so the frame that brings up the panel is the
        // battle's last one.
        if (bm && ResultPanelUp(*bm)) Finish(*bm);
    }

    // The profile and the tutorial as the entry frame leaves them: a tutorial that entered the
    // battle has marked itself done by then.
    void TakeStart() {
        Replay::Battle& b = battle();
        // The stage is held to at least 1, the lowest that FromJson accepts.
        if (Game_Manager* gm = Game_Manager::Instance) b.stage = std::max(1, gm->enteredStage);
        ProfileValues values;
        std::string why;
        if (!profile_transfer::Read(store, table, values, why)) {
            std::fprintf(stderr, "coopraid: record: the battle's profile cannot be taken: %s\n", why.c_str());
            // Without its profile the battle could not be replayed, so it is dropped and recording
            // waits for the next entry. The game itself plays on.
            replay.battles.pop_back();
            inBattle = false;
            return;
        }
        const Player_Data& p = *Player_Data::Instance;
        for (int g = 0; g < Player_Data::kSkillGrades; ++g)
            values[SaveSystem_Manager::SetRename_Func(SaveType::Skill_zzzSlotIDzzz_SkillID, g)] =
                p.selectSkillIDArr[static_cast<std::size_t>(g)];
        b.profile = profile_transfer::ToJson(values, table);
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance; t && t->activeTutorialType != TutorialType::None) {
            b.tutorial = static_cast<std::int32_t>(t->activeTutorialType);
            b.tutorialStep = t->tutorialID;
        }
        // Done at the end of the entry frame, when the battle's buttons can be found in the scene.
        HookButtons();
    }

    void HookButtons() {
        for (BattleButton& bb : BattleButtons(engine)) {
            // Each button once per move it makes (the skill buttons stay from battle to battle).
            if (AlreadyHooked(bb)) continue;
            // The button callbacks hold the state weakly. A callback run after the recorder is
            // gone finds no state, or one with alive cleared, and does nothing.
            std::weak_ptr<State> self = weak_from_this();
            auto note = [self, call = bb.call] {
                if (auto s = self.lock(); s && s->alive) s->Move(s->frameIndex(), call);
            };
            using On = BattleButton::On;
            (bb.on == On::Press ? bb.button->onPress : bb.on == On::Release ? bb.button->onRelease : bb.button->onClick)
                .push_back(note);
        }
    }

    std::vector<std::pair<Button*, std::string>> hookedMoves;
    // Asks and records in one step: the first call for a button and move returns false and
    // remembers the pair, later calls return true. Calling it without then adding the callback
    // would leave that move unrecorded. The move is part of the key because an arrow button makes
    // two moves.
    bool AlreadyHooked(const BattleButton& bb) {
        std::string id = bb.call.call + std::to_string(bb.call.slot);
        for (const auto& [b, c] : hookedMoves)
            if (b == bb.button && c == id) return true;
        hookedMoves.emplace_back(bb.button, id);
        return false;
    }

    // Closes the battle and writes the file at once, with all battles finished so far, so a game
    // that stops later loses only the battle in progress.
    void Finish(Battle_Manager& bm) {
        inBattle = false;
        battle().result = ResultBattleLine(bm, line, surrendered);
        // The replay's own profile is that of its first battle. ToJson parses it, so it has to be
        // set before Write.
        if (replay.profile.empty() || replay.battles.size() == 1) replay.profile = battle().profile;
        Write();
    }

    // Atomically: a reader (or a crash mid-write) sees the last whole file or the new one.
    void Write() {
        std::vector<Replay::Battle> kept = replay.battles;
        std::string tmp = file + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << replay.ToJson();
            // Closing flushes the last bytes, so the test below also sees a write that fails only
            // then, as on a full disk. The old file is still untouched at that point.
            out.close();
            if (!out) {
                std::fprintf(stderr, "coopraid: record: cannot write %s\n", tmp.c_str());
                return;
            }
        }
        std::error_code ec;
        // The temporary file lies beside the target, so the rename stays within one folder and
        // replaces the old file in one step.
        fs::rename(tmp, file, ec);
        if (ec) std::fprintf(stderr, "coopraid: record: cannot write %s: %s\n", file.c_str(), ec.message().c_str());
        else Log("record: battle " + std::to_string(replay.battles.size()) + " written to " + file);
    }
};

namespace {

// Gives the recorder a call at the end of each frame. It shares ownership of the state, so the
// state lives as long as the engine keeps this system, even if the PlayRecorder is destroyed
// first.
class RecorderSystem : public EngineSystem {
public:
    explicit RecorderSystem(std::shared_ptr<PlayRecorder::State> s) : s_(std::move(s)) {}
    void BeforeRender() override { s_->EndOfFrame(); }

private:
    std::shared_ptr<PlayRecorder::State> s_;
};

}  // namespace

PlayRecorder::PlayRecorder(Engine& engine, SettingsStore& store, std::uint64_t seed, std::int64_t frameUs, std::string file)
    : s_(std::make_shared<State>(engine, store, std::vector<ProfileKey>{}, std::move(file))) {
    s_->replay.seed = seed;
    // Held to the range that FromJson accepts for "frameUs". This length is used only for the
    // start-up frames of a replay; the battle's frames have their own lengths.
    s_->replay.frameUs = std::clamp<std::int64_t>(frameUs, 1000, 100000);
}

// Turns recording off and gives the hooks back. If the game never came up, nothing was hooked and
// focusChanged is empty, so putting it back would wipe out the device's own handler.
PlayRecorder::~PlayRecorder() {
    s_->alive = false;
    if (!s_->attached) return;
    if (Game_Manager::Instance) Game_Manager::Instance->onBattleEnter = nullptr;
    s_->engine.device().onFocusChanged = s_->focusChanged;
}

void PlayRecorder::State::Attach() {
    Game_Manager* gm = Game_Manager::Instance;
    if (attached || !gm || !gm->content) return;
    attached = true;
    // The table of profile keys depends on the content, so it can be built only now; the
    // constructor starts with an empty one.
    table = ProfileKeyTable(ProfileShape::Of(*gm->content));
    replay.lang = DataBase_Manager::LanguageID() == static_cast<int>(LanguageType::Korea) ? "ko" : "en";
    std::weak_ptr<State> weak = weak_from_this();
    gm->onBattleEnter = [weak](BattleType type, std::int32_t) {
        if (auto s = weak.lock(); s && s->alive) s->Enter(type);
    };
    // The window takes the focus between frames: the change belongs before the next one.
    Device& device = engine.device();
    focusChanged = device.onFocusChanged;
    device.onFocusChanged = [weak, game = focusChanged](bool lost) {
        // The frame count still shows the frame that has ended, so the change is filed one later:
        // after frame 41 it becomes a move of frame 42, and HandPlayer applies it just before
        // running that frame.
        if (auto s = weak.lock(); s && s->alive) s->Move(s->frameIndex() + 1, {lost ? "focus-lost" : "focus-back"});
        // The game's own handler is still called after the note is made, and also when the
        // recorder is gone.
        if (game) game(lost);
    };
}

// Only adds the system to the engine. The game's hooks are set later by State::Attach, so this may
// be called before the game has been built.
void PlayRecorder::Attach() { s_->engine.AddSystem(std::make_unique<RecorderSystem>(s_)); }

// ---- playing ----

namespace {

// Drives one game through the replay, frame by frame; the same for the headless run and the window.
class ReplayPlayer {
public:
    ReplayPlayer(const Replay& r, int speed, bool window) : r_(r), speed_(speed), window_(window) {}

    // Call this before each RunFrame and AfterFrame behind it. It first waits for the lobby, then
    // enters the first battle, and from then on makes the recorded moves of the frame to come.
    // Once an error is set it does nothing more.
    void BeforeFrame(Engine& engine) {
        if (finished() || !error_.empty()) return;
        Game_Manager* gm = Game_Manager::Instance;
        Battle_Manager* bm = Battle_Manager::Instance;
        if (current_ < 0) {
            // Start-up builds one pool per frame; the game is ready when it enters the lobby.
            if (!gm || gm->gameState != GameState::Lobby) {
                if (engine.time().frameCount > 10000) error_ = "the game never reached the lobby";
                return;
            }
            if (!bm) {
                error_ = "the battle is not part of this build";
                return;
            }
            // The watcher is taken past the press-to-start screen (the recording never showed it).
            if (window_ && gm->loadingBtn && gm->loadingBtn->gameObject()->activeSelf()) gm->loadingBtn->Click();
            // Every entry, the first and those the result button makes, starts where it was recorded.
            gm->onBattleEnter = [this, &engine](BattleType, std::int32_t) {
                // The last result button enters one more battle, which is not part of the run.
                if (++current_ >= static_cast<int>(r_.battles.size())) return;
                const Replay::Battle& b = r_.battles[static_cast<std::size_t>(current_)];
                engine.random().SetState(b.rng);
                Player_Data& p = *Player_Data::Instance;
                // The shorter of the two lists sets the limit, so a recording with fewer skills
                // than the game has slots leaves the remaining slots as they are.
                for (std::size_t g = 0; g < p.selectSkillIDArr.size() && g < b.skills.size(); ++g)
                    p.selectSkillIDArr[g] = b.skills[g];
                entryFrame_ = engine.time().frameCount;
                // Each entry starts its own moves and its own line; values left from the battle
                // before would shift the moves and spoil the comparison.
                next_ = 0;
                draw_ = false;
                line_ = BattleLine{};
                line_.type = b.type;
                line_.seed = r_.seed;
                line_.countSkills = r_.countSkills;
            };
            const Replay::Battle& first = r_.battles.front();
            // Stages count from 1 in the file and from 0 in this call. The call brings the game
            // into the callback set just above, which moves current_ to 0, so the callback has to
            // be in place first.
            gm->BattleEnter_Func(first.type == "special" ? BattleType::Special : BattleType::Normal, first.stage - 1);
            return;
        }
        const Replay::Battle& b = r_.battles[static_cast<std::size_t>(current_)];
        // Frames since the entry, counted the way BattleRecorder::Move counts them.
        std::int64_t k = engine.time().frameCount - entryFrame_;
        if (speed_ > 1 && !speedPressed_ && bm->battleState() == BattleState::Play) {
            // As a player would: the speed button, once the battle is on (it stays for the next).
            SceneObject* o = engine.scene().Find("Canvas/BattleUI/Speed");
            Button* button = o ? o->GetComponent<Button>() : nullptr;
            if (!button) {
                error_ = "the battle screen has no speed button";
                return;
            }
            // Each click may change the speed, so the loop clicks until the wanted one shows, at
            // most 4 times. An unreachable speed therefore ends the loop and does not hang it.
            for (int i = 0; i < 4 && engine.device().framesPerShown != speed_; ++i) button->Click();
            speedPressed_ = true;
        }
        // The moves of this frame in the order they were made (runs start in frame order).
        while (next_ < b.runs.size() && b.runs[next_].frame + b.runs[next_].count <= k) ++next_;
        for (std::size_t i = next_; i < b.runs.size() && b.runs[i].frame <= k; ++i) {
            const Replay::Run& run = b.runs[i];
            // A long run can hold next_ back while shorter runs behind it are over. With {10, 5}
            // and {11, 1}, at frame 13 the cursor still stands on the first run, and the second
            // one is skipped here.
            if (run.frame + run.count <= k) continue;
            if (run.call.call == "surrender") draw_ = true;
            if (!ApplyBattleCall(*bm, run.call, line_)) error_ = "a move this game cannot make: " + run.call.call;
        }
        // Another battle than the recorded one may never end (a hero that never walks on).
        if (k > b.frames + b.frames / 2 + 500)
            error_ = "battle " + std::to_string(current_ + 1) + " ran far past its recorded " + std::to_string(b.frames) +
                     " frames: it is another battle";
    }

    // Once the result is shown, takes the battle's line. FinishBattleLine also presses the result
    // button, so the next battle may already have been entered when it returns.
    void AfterFrame(Engine&) {
        if (current_ < 0 || finished() || !error_.empty()) return;
        Battle_Manager* bm = Battle_Manager::Instance;
        if (!BattleResultShown(*bm)) return;
        // That entry resets line_ through the callback, so the finished battle is described from a
        // copy.
        BattleLine line = line_;  // the button below already enters the next battle
        lines_.push_back(FinishBattleLine(*bm, line, draw_));
        // The callback captures this player and the engine, so it is removed as soon as it has
        // done its work.
        if (finished() && Game_Manager::Instance) Game_Manager::Instance->onBattleEnter = nullptr;
    }

    bool finished() const { return lines_.size() >= r_.battles.size(); }
    const std::string& error() const { return error_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    const Replay& r_;
    int speed_;
    bool window_;
    // The index of the battle being played; -1 until the first entry. The entry callback raises
    // it, so it follows the game's own path from battle to battle.
    int current_ = -1;
    BattleLine line_;
    bool draw_ = false, speedPressed_ = false;
    std::int64_t entryFrame_ = 0;
    std::size_t next_ = 0;
    std::vector<std::string> lines_;
    std::string error_;
};

// Prints the lines played and turns the outcome into the exit code: 0 only if each battle ended
// with its recorded line, otherwise 1. The lines go to stdout even after a failure, messages go to
// stderr. A negative shownFrames leaves the frame count out of the message.
int Report(const Replay& r, const ReplayPlayer& player, std::int64_t shownFrames) {
    for (const std::string& line : player.lines()) std::printf("%s\n", line.c_str());
    if (!player.error().empty()) {
        std::fprintf(stderr, "coopraid: replay: %s\n", player.error().c_str());
        return 1;
    }
    if (!player.finished()) {
        std::fprintf(stderr, "coopraid: replay: the window closed before the last battle ended\n");
        return 1;
    }
    for (std::size_t i = 0; i < r.battles.size(); ++i) {
        if (player.lines()[i] == r.battles[i].result) continue;
        std::fprintf(stderr, "coopraid: replay: battle %zu ended differently from the recording:\n  recorded %s\n  played   %s\n",
                     i + 1, r.battles[i].result.c_str(), player.lines()[i].c_str());
        return 1;
    }
    if (shownFrames >= 0)
        std::fprintf(stderr, "replay: the same lines as recorded (%lld frames shown)\n", static_cast<long long>(shownFrames));
    else
        std::fprintf(stderr, "replay: the same lines as recorded\n");
    return 0;
}

}  // namespace

// ---- playing a battle recorded by hand ----

namespace {

// First in the frame's update phase, where the pointer router presses buttons in the window.
class ReplayFeeder : public Cloneable<ReplayFeeder> {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// One hand-played battle on a fresh game of its own: start-up in frames of the run's length, past
// the loading screen into the lobby, one frame that puts the fixed-step clock where the recording
// had it, then the battle in frames of the recorded lengths with every move where it was made.
class HandPlayer {
public:
    HandPlayer(const Replay& r, const Replay::Battle& b, int index) : r_(r), b_(b), index_(index) {}

    // The length for the next frame, to be asked before that frame runs. Start-up, settling and
    // the time after the end use the run's fixed length; the battle uses the recorded lengths one
    // by one.
    std::int64_t NextFrameUs() const {
        switch (stage_) {
        case Stage::Adjust: return adjustUs_;
        case Stage::Battle: return FrameUs(k_);
        default: return r_.frameUs;
        }
    }

    // First half of a frame's moves: keys and focus are handed to the engine before the frame
    // starts, so the frame sees them as new input.
    void BeforeFrame(Engine& engine) {
        if (stage_ != Stage::Battle) return;
        while (nextMove_ < b_.runs.size() && b_.runs[nextMove_].frame < k_) ++nextMove_;  // moves are in frame order
        for (std::size_t i = nextMove_; i < b_.runs.size() && b_.runs[i].frame == k_; ++i) {
            const Replay::Run& m = b_.runs[i];
            if (!BeforeFrameCall(m.call)) continue;
            if (m.call.call == "key-down") engine.input().QueueKeyDown(m.call.slot);
            if (m.call.call == "key-up") engine.input().QueueKeyUp(m.call.slot);
            if (m.call.call == "focus-lost" || m.call.call == "focus-back") engine.device().SetFocusLost(m.call.call == "focus-lost");
        }
    }

    // Second half of a frame's moves, called from the feeder's Update inside the frame. In frame 0
    // it enters the battle first and then presses buttons, so moves of the entry frame find the
    // battle already begun.
    void InFrame(Engine& engine) {
        if (stage_ != Stage::Battle || !error_.empty()) return;
        if (k_ == 0 && !entered_) Enter(engine);
        std::vector<BattleButton> buttons;
        while (nextMove_ < b_.runs.size() && b_.runs[nextMove_].frame < k_) ++nextMove_;
        for (std::size_t i = nextMove_; i < b_.runs.size() && b_.runs[i].frame == k_; ++i) {
            const Replay::Run& m = b_.runs[i];
            if (BeforeFrameCall(m.call)) continue;
            // The buttons are looked up once in a frame that has a move for them, and not kept
            // between frames, since the scene may change.
            if (buttons.empty()) buttons = BattleButtons(engine);
            Button* button = nullptr;
            BattleButton::On on = BattleButton::On::Click;
            for (const BattleButton& bb : buttons)
                if (bb.call == m.call) button = bb.button, on = bb.on;
            // The recording pressed a button that this game does not show, so the battle has
            // already gone another way; stopping here names the move instead of failing later on
            // the result.
            if (!button) {
                error_ = "battle " + std::to_string(index_) + ": no button makes the move " + m.call.call;
                return;
            }
            if (m.call.call == "surrender") surrendered_ = true;
            if (on == BattleButton::On::Press) button->Press();
            else if (on == BattleButton::On::Release) button->Release();
            else button->Click();
        }
    }

    // Moves the player from stage to stage after each frame: StartUp until the lobby, Settle until
    // the recorded entry is near, Adjust for one frame, then Battle until the result panel is up.
    // The stage set here decides the length and the moves of the next frame.
    void AfterFrame(Engine& engine) {
        if (!error_.empty() || stage_ == Stage::Over) return;
        Game_Manager* gm = Game_Manager::Instance;
        switch (stage_) {
        case Stage::StartUp:
            if (gm && gm->gameState == GameState::Lobby) {
                if (!Battle_Manager::Instance) {
                    error_ = "the battle is not part of this build";
                    return;
                }
                // As the player did: past the press-to-start screen, then a while in the lobby.
                if (gm->loadingBtn && gm->loadingBtn->gameObject()->activeSelf()) gm->loadingBtn->Click();
                stage_ = Stage::Settle;
            } else if (engine.time().frameCount > 10000) {
                error_ = "the game never reached the lobby";
            }
            break;
        case Stage::Settle:
            // The start-up's last routines (the scenery grows a tree a frame) may still run as a
            // quick player enters: the entry comes at the same frame of the game as it came.
            if (engine.time().frameCount + 2 < std::min(b_.gameFrame, kSettleFrames)) break;
            // Two frames early, because the adjusting frame and the entry frame still follow. For
            // a recorded entry at frame 900 this runs after frame 898, frame 899 adjusts the clock
            // and frame 900 enters. Entries recorded later than kSettleFrames are brought forward
            // to it.
            Prepare(engine);
            stage_ = Stage::Adjust;
            break;
        case Stage::Adjust:
            // The entry frame has to start with the scale it had in the recording; Enter then sets
            // the scale that held at the moment of entry.
            Time::SetTimeScale(b_.frameScale);
            stage_ = Stage::Battle;
            break;
        case Stage::Battle: {
            Battle_Manager* bm = Battle_Manager::Instance;
            // The same test that ended the recording, made at the same point after the frame, so
            // an equal battle ends at the same frame count.
            if (bm && entered_ && ResultPanelUp(*bm)) {
                line_ = ResultBattleLine(*bm, battleLine_, surrendered_);
                stage_ = Stage::Over;
                return;
            }
            // Another battle than the recorded one may never end (a hero that never walks on).
            if (++k_ > b_.frames + b_.frames / 2 + 500)
                error_ = "battle " + std::to_string(index_) + " ran far past its recorded " + std::to_string(b_.frames) +
                         " frames: it is another battle";
            break;
        }
        default: break;
        }
    }

    bool finished() const { return stage_ == Stage::Over; }
    // True while the watcher has nothing to see yet. An error makes it false, so the window stops
    // hurrying and shows where things stand.
    bool beforeBattle() const { return error_.empty() && stage_ != Stage::Battle && stage_ != Stage::Over; }
    const std::string& error() const { return error_; }
    const std::string& line() const { return line_; }
    // k_ is the index of the current frame from 0, and it is not raised in the frame that ends the
    // battle, so one is added to make a count.
    std::int64_t framesPlayed() const { return k_ + 1; }

private:
    enum class Stage { StartUp, Settle, Adjust, Battle, Over };
    static constexpr std::int64_t kSettleFrames = 1200;  // by then every start-up routine has ended

    // Asked for frames in order, so a cursor walks the runs of lengths once.
    std::int64_t FrameUs(std::int64_t k) const {
        // Asked for an earlier frame, the cursor starts over. With the runs {16667, 2} and {16683,
        // 1}, frames 0 and 1 give 16667 and frame 2 gives 16683; at frame 2 the cursor stands on
        // run 1, which starts at 2.
        if (k < runStart_) runIndex_ = 0, runStart_ = 0;
        while (runIndex_ < b_.frameUs.size() && k >= runStart_ + b_.frameUs[runIndex_].count)
            runStart_ += b_.frameUs[runIndex_++].count;
        if (runIndex_ < b_.frameUs.size()) return b_.frameUs[runIndex_].us;
        return b_.frameUs.empty() ? r_.frameUs : b_.frameUs.back().us;  // past the recording: the last length
    }

    // The lobby as the player left it: no tutorial of the fresh start showing, the drinks packed,
    // the keys held; then the length of the frame before the entry, so the entry frame's fixed
    // steps fall where they fell.
    void Prepare(Engine& engine) {
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) t->Deactive_Func();
        Player_Data& p = *Player_Data::Instance;
        // Each drink is set, not only the packed ones, so a drink marked in the fresh game but not
        // in the recording is cleared.
        for (int d = 0; d < static_cast<int>(p.drinkDataArr.size()); ++d)
            p.SetDrinkUse_Func(d, std::find(b_.drinks.begin(), b_.drinks.end(), d) != b_.drinks.end());
        for (std::int32_t key : b_.keysHeld) engine.input().QueueKeyDown(key);
        // With a scale of 1 the adjusting frame moves the clock by exactly the length worked out
        // below.
        Time::SetTimeScale(1);
        const TimeState& t = engine.time();
        const std::int64_t step = TimeState::kFixedStepUs;
        // What the entry frame itself will add to the clock: its recorded length, limited to the
        // longest step the engine's clock allows, times the scale it starts with.
        const std::int64_t entryDelta =
            std::llround(static_cast<double>(std::min(FrameUs(0), TimeState::kMaxDeltaUs)) * b_.frameScale);
        // Solves for the length that makes the phase right after the entry frame. With a step of
        // 20000, say, a wanted phase of 5000, a present one of 12000 and an entry frame of 16667,
        // the sum is -23667 and the result 16333; 12000 + 16333 + 16667 = 45000, which is 5000
        // past a step. The second remainder is needed because % keeps the minus sign.
        adjustUs_ = ((b_.phaseUs - (t.timeUs - t.fixedTimeUs) - entryDelta) % step + step) % step;
    }

    // Puts the recorded starting state in place and enters the battle, once, inside frame 0. The
    // entry comes last because the battle reads this state as it begins.
    void Enter(Engine& engine) {
        entered_ = true;
        Player_Data& p = *Player_Data::Instance;
        for (std::size_t g = 0; g < p.selectSkillIDArr.size() && g < b_.skills.size(); ++g) p.selectSkillIDArr[g] = b_.skills[g];
        if (TutorialSystem_Manager* t = TutorialSystem_Manager::Instance) {
            // Whatever tutorial is showing goes first; then the recorded one is set at its step,
            // and its panel and box are shown again so that its tap button can be pressed by a
            // recorded move.
            t->Deactive_Func();
            if (b_.tutorial >= 0) {
                t->activeTutorialType = static_cast<TutorialType>(b_.tutorial);
                t->tutorialID = b_.tutorialStep;
                if (const TutorialData* step = t->ShowingStep()) {
                    if (t->pannelClass) t->pannelClass->OnTutorial_Func(*step);
                    if (t->boxClass) t->boxClass->OnTutorial_Func(*step);
                }
            }
        }
        if (!PutClouds(b_.clouds)) {
            error_ = "battle " + std::to_string(index_) + ": the game's clouds are not the recorded ones";
            return;
        }
        if (Game_Manager* gm = Game_Manager::Instance; gm && gm->directionClass && b_.openingRng != Random::State{})
            gm->directionClass->cageRandom.SetState(b_.openingRng);
        // Set after the tutorial and the clouds have been dealt with, right before the entry, so
        // that nothing done above can use up numbers of the battle's stream.
        engine.random().SetState(b_.rng);
        Time::SetTimeScale(b_.timeScale);
        battleLine_ = BattleLine{};
        battleLine_.type = b_.type;
        battleLine_.seed = r_.seed;
        Game_Manager::Instance->BattleEnter_Func(b_.type == "special" ? BattleType::Special : BattleType::Normal, b_.stage - 1);
    }

    const Replay& r_;
    const Replay::Battle& b_;
    int index_;
    Stage stage_ = Stage::StartUp;
    std::int64_t adjustUs_ = 0;
    std::int64_t k_ = 0;
    std::size_t nextMove_ = 0;
    // Cursor into the runs of lengths: the run it stands on and the first frame of that run. It is
    // mutable because the const FrameUs moves it; it only saves searching and does not change the
    // answer.
    mutable std::size_t runIndex_ = 0;
    mutable std::int64_t runStart_ = 0;
    bool entered_ = false, surrendered_ = false;
    BattleLine battleLine_;
    std::string line_, error_;
};

// Plays every battle of a recording made by hand, each on its own fresh game; the exit code as
// RunReplay's.
// A copy of the profile in a folder of its own: watching a replay never touches a save.
fs::path ReplayDir() {
    // The process id in the name keeps two replays running at once apart. Any folder left under
    // the same name is removed, so the store starts out empty; the folder itself is not created
    // here.
    fs::path dir = fs::temp_directory_path() / ("coopraid-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

// The store holding the recorded profile, or null after saying why (the folder removed).
std::unique_ptr<SettingsStore> ProfileStore(const fs::path& dir, const std::vector<ProfileKey>& table,
                                            const ProfileValues& values) {
    std::string why;
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir);
    if (store && profile_transfer::Write(*store, table, values, why)) return store;
    std::fprintf(stderr, "coopraid: replay: %s\n", store ? why.c_str() : "cannot open a store for the profile");
    // The store is closed before its folder is removed, so nothing is left open in it.
    store.reset();
    fs::remove_all(dir);
    return nullptr;
}

// Plays each battle on a new engine, store and scene, so no battle depends on what the one before
// it left behind. Returns 0 if all lines match, 1 if a battle failed or differed, 2 if a profile
// is refused and 3 if the store or the game cannot be set up; in the window, the code of
// RunWindowed is passed on.
int RunHandReplay(const Replay& r, const ReplayOptions& opt, const std::vector<ProfileKey>& table) {
    std::vector<std::string> lines;
    std::string failure;
    std::int64_t shownTotal = 0;
    // Stops at the first failure, since one battle that went wrong already settles the outcome.
    for (std::size_t i = 0; i < r.battles.size() && failure.empty(); ++i) {
        const Replay::Battle& b = r.battles[i];
        const int index = static_cast<int>(i) + 1;
        std::string why;
        ProfileValues values;
        if (!profile_transfer::FromJson(b.profile, table, values, why)) {
            std::fprintf(stderr, "coopraid: replay: %s: battle %d: its profile is refused: %s\n", opt.file.c_str(), index, why.c_str());
            return 2;
        }
        const fs::path dir = ReplayDir();
        int code = 0;
        {
            LogCapture quiet(LogLevel::Warning);
            std::unique_ptr<SettingsStore> store = ProfileStore(dir, table, values);
            // ProfileStore has already printed the reason and removed the folder, so leaving early
            // skips no clean-up.
            if (!store) return 3;
            // The speed the player had chosen: the pace of the watched battle.
            store->SetInt(kBattleSpeedKey, opt.speed > 1 ? opt.speed : b.speed);
            Engine engine(r.seed);
            HandPlayer player(r, b, index);
            GameScene scene;
            auto build = [&](Engine& e) {
                // The feeder is created before the scene is built, so it stands ahead of the
                // game's own objects. Its callback refers to the player and the engine, which both
                // live to the end of this block.
                ReplayFeeder* feeder = e.scene().Create("ReplayFeeder")->AddComponent<ReplayFeeder>();
                feeder->onUpdate = [&player, &e] { player.InFrame(e); };
                if (scene.Build(e, {opt.contentDir, r.lang, store.get()}, why)) return true;
                std::fprintf(stderr, "coopraid: %s\n", why.c_str());
                return false;
            };
            if (opt.window) {
                WindowSetup setup;
                setup.allowFullScreen = false;
                setup.watchOnly = true;
                setup.nextFrameUs = [&player] { return player.NextFrameUs(); };
                setup.fastForward = [&player] { return player.beforeBattle(); };  // the watcher sees the battle only
                setup.beforeFrame = [&player](Engine& e) { player.BeforeFrame(e); };
                int linger = 0;
                // After the end, or after an error, the window stays for 150 more frames so the
                // watcher can see the outcome, and then closes.
                setup.afterFrame = [&](Engine& e) {
                    player.AfterFrame(e);
                    if ((player.finished() || !player.error().empty()) && ++linger > 150) e.device().Quit();
                };
                code = RunWindowed(engine, setup, [&](Engine& e, RenderAssets&) { return build(e); });
            } else {
                HeadlessAudio::Install(engine);
                code = build(engine) ? 0 : 3;
                while (code == 0 && !player.finished() && player.error().empty()) {
                    // The length is asked before BeforeFrame and RunFrame; AfterFrame may change
                    // the stage and with it the answer for the next round.
                    const std::int64_t us = player.NextFrameUs();
                    player.BeforeFrame(engine);
                    engine.RunFrame(us);
                    player.AfterFrame(engine);
                }
            }
            shownTotal += player.framesPlayed();
            // A window closed by the watcher leaves neither an error nor a finished battle, so
            // that case gets a message of its own.
            if (code == 0 && !player.error().empty()) failure = player.error();
            else if (code == 0 && !player.finished()) failure = "the window closed before battle " + std::to_string(index) + " ended";
            if (player.finished()) lines.push_back(player.line());
        }
        // Runs after the block above has ended, when the scene, the engine and the store are gone
        // and nothing uses the folder any more.
        fs::remove_all(dir);
        if (code != 0) return code;
    }
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    if (!failure.empty()) {
        std::fprintf(stderr, "coopraid: replay: %s\n", failure.c_str());
        return 1;
    }
    // With no failure, each battle has added exactly one line, so lines and battles can be
    // compared by index.
    for (std::size_t i = 0; i < r.battles.size(); ++i) {
        if (lines[i] == r.battles[i].result) continue;
        std::fprintf(stderr, "coopraid: replay: battle %zu ended differently from the recording:\n  recorded %s\n  played   %s\n",
                     i + 1, r.battles[i].result.c_str(), lines[i].c_str());
        return 1;
    }
    std::fprintf(stderr, "replay: the same lines as recorded (%lld battle frames)\n", static_cast<long long>(shownTotal));
    return 0;
}

}  // namespace

// Reads the words after "replay". An option that lacks its value falls through to the last branch
// and is refused there, as is a second file name.
bool ParseReplayOptions(const std::vector<std::string>& args, ReplayOptions& out, std::string& error) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--window") {
            out.window = true;
        } else if (a == "--speed" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (v != "1" && v != "2") return error = "--speed: 1 or 2, not " + v, false;
            // The text is known to be "1" or "2" here, so subtracting the character '0' gives the
            // number.
            out.speed = v[0] - '0';
        } else if (a == "--content" && i + 1 < args.size()) {
            out.contentDir = args[++i];
        } else if (out.file.empty() && !a.empty() && a[0] != '-') {
            out.file = a;
        } else {
            return error = "replay: unknown option or missing value: " + a, false;
        }
    }
    if (out.file.empty()) return error = "replay needs the FILE to play", false;
    return true;
}

// Loads and checks the file, then plays it. Problems with the file or its profile give 2, problems
// with the content, the store or the build give 3, and a replay that runs but differs gives 1.
int RunReplay(const ReplayOptions& opt) {
    std::ifstream in(opt.file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "coopraid: replay: cannot read %s\n", opt.file.c_str());
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Replay r;
    std::string why;
    if (!Replay::FromJson(text, r, why)) {
        std::fprintf(stderr, "coopraid: replay: %s: %s\n", opt.file.c_str(), why.c_str());
        return 2;
    }
    ContentData content;
    if (!LoadContent(opt.contentDir.empty() ? DefaultContentDir() : opt.contentDir, content, why)) {
        std::fprintf(stderr, "coopraid: %s\n", why.c_str());
        return 3;
    }
    // Which profile keys exist follows from the content, so the content has to be loaded before a
    // recorded profile can be checked.
    std::vector<ProfileKey> table = ProfileKeyTable(ProfileShape::Of(content));
    // The first battle decides how the whole file is played: by hand each battle gets a fresh
    // game, otherwise all battles run through in one game.
    if (r.battles.front().hand) return RunHandReplay(r, opt, table);
    ProfileValues values;
    if (!profile_transfer::FromJson(r.profile, table, values, why)) {
        std::fprintf(stderr, "coopraid: replay: %s: its profile is refused: %s\n", opt.file.c_str(), why.c_str());
        return 2;
    }

    const fs::path dir = ReplayDir();
    int code = 0;
    {
        LogCapture quiet(LogLevel::Warning);
        // Declared before the engine and the scene, so it is destroyed after them and they can use
        // it to the end.
        std::unique_ptr<SettingsStore> store = ProfileStore(dir, table, values);
        if (!store) return 3;
        Engine engine(r.seed);
        ReplayPlayer player(r, opt.speed, opt.window);
        GameScene scene;
        auto build = [&](Engine& e) {
            if (scene.Build(e, {opt.contentDir, r.lang, store.get()}, why)) return true;
            std::fprintf(stderr, "coopraid: %s\n", why.c_str());
            return false;
        };
        std::int64_t shown = 0;
        if (opt.window) {
            // In the window the shown frames are not counted; -1 tells Report to leave the number
            // out.
            shown = -1;
            WindowSetup setup;
            setup.allowFullScreen = false;
            setup.fixedFrameUs = r.frameUs;
            setup.beforeFrame = [&](Engine& e) { player.BeforeFrame(e); };
            int linger = 0;
            setup.afterFrame = [&](Engine& e) {
                player.AfterFrame(e);
                // The result stays up a few seconds for the watcher, then the window closes.
                if ((player.finished() || !player.error().empty()) && ++linger > 150) e.device().Quit();
            };
            code = RunWindowed(engine, setup, [&](Engine& e, RenderAssets&) { return build(e); });
        } else {
            HeadlessAudio::Install(engine);
            code = build(engine) ? 0 : 3;
            // The back end's loop: each shown frame runs as many game frames as the speed asks.
            while (code == 0 && !player.finished() && player.error().empty()) {
                // framesPerShown is read again in each round, so a speed button pressed by the
                // player counts at once. At speed 2 a shown frame covers two game frames, each
                // still r.frameUs long, so a higher speed does not change the battle.
                for (int k = 0; k < engine.device().framesPerShown && !player.finished(); ++k) {
                    player.BeforeFrame(engine);
                    engine.RunFrame(r.frameUs);
                    player.AfterFrame(engine);
                }
                ++shown;
            }
        }
        // Only a run that was set up and ended normally is compared; otherwise the earlier code is
        // kept and returned.
        if (code == 0) code = Report(r, player, shown);
    }
    fs::remove_all(dir);
    return code;
}
