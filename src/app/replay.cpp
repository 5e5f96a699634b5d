// A replay enters its battle the way the recording did: a fresh game on a fresh copy of the
// profile, built with the run's seed and run in frames of the recorded length up to the lobby;
// then the random stream is put where it stood at the recorded entry and every move is made
// after the same frame. The battle is then the same, draw for draw.
#include "app/replay.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "battle/Battle_Manager.h"
#include "core/Game_Manager.h"
#include "data/ContentLoader.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileTransfer.h"
#include "data/SaveSystem_Manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/sdl/sdl_app.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scene/GameScene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kFormat = "coopraid-replay";
constexpr int kVersion = 1;
constexpr std::int64_t kMaxFrames = 10'000'000;  // far past any battle: a file that never ends

std::string RngHex(const Random::State& s) {
    char buf[33];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", s[0], s[1], s[2], s[3]);
    return buf;
}

bool RngFromHex(const std::string& hex, Random::State& out) {
    if (hex.size() != 32) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const char* from = hex.data() + 8 * i;
        auto [p, ec] = std::from_chars(from, from + 8, out[i], 16);
        if (ec != std::errc() || p != from + 8) return false;
    }
    return out != Random::State{};  // the all-zero state never moves
}

bool KnownCall(const BattleCall& c) {
    if (c.call == "skill") return c.slot >= 0 && c.slot < 16;
    return c.slot == -1 && (c.call == "right" || c.call == "left" || c.call == "stop" || c.call == "surrender");
}

}  // namespace

std::string Replay::ToJson() const {
    // One move a line keeps a kept replay readable in a diff.
    auto battleText = [](const Battle& b) {
        json head = {{"type", b.type}, {"stage", b.stage}, {"rng", RngHex(b.rng)}, {"skills", b.skills},
                     {"frames", b.frames}, {"result", b.result}};
        std::string out = "  {";
        for (const auto& [key, value] : head.items()) out += json(key).dump() + ": " + value.dump() + ", ";
        out += "\"moves\": [";
        for (std::size_t i = 0; i < b.runs.size(); ++i) {
            const Run& r = b.runs[i];
            json m = {{"frame", r.frame}, {"call", r.call.call}};
            if (r.count != 1) m["count"] = r.count;
            if (r.call.slot >= 0) m["slot"] = r.call.slot;
            out += std::string(i ? ",\n    " : "\n    ") + m.dump();
        }
        return out + (b.runs.empty() ? "]}" : "\n  ]}");
    };
    json head = {{"format", kFormat}, {"version", kVersion}, {"seed", seed}, {"frameUs", frameUs},
                 {"skills", countSkills}, {"lang", lang}, {"profile", json::parse(profile)}};
    std::string out = "{\n";
    for (const auto& [key, value] : head.items()) out += " " + json(key).dump() + ": " + value.dump() + ",\n";
    out += " \"battles\": [\n";
    for (std::size_t i = 0; i < battles.size(); ++i) out += (i ? ",\n" : "") + battleText(battles[i]);
    return out + "\n ]\n}\n";
}

bool Replay::FromJson(std::string_view text, Replay& out, std::string& why) {
    out = Replay{};
    if (text.size() > 16u << 20) return why = "the file is too big for a replay", false;
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return why = "the file is not JSON", false;
    if (doc.value("format", "") != kFormat)
        return why = std::string("the file is not a replay (its \"format\" must be \"") + kFormat + "\")", false;
    if (doc.value("version", 0) != kVersion) return why = "the replay's \"version\" must be " + std::to_string(kVersion), false;
    try {
        out.seed = doc.at("seed").get<std::uint64_t>();
        out.frameUs = doc.at("frameUs").get<std::int64_t>();
        if (out.frameUs < 1000 || out.frameUs > 100000) return why = "\"frameUs\" must be 1000 to 100000", false;
        out.countSkills = doc.value("skills", false);
        out.lang = doc.value("lang", "en");
        if (out.lang != "en" && out.lang != "ko") return why = "\"lang\" must be en or ko", false;
        out.profile = doc.at("profile").dump();
        for (const json& b : doc.at("battles")) {
            Battle battle;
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
                r.call = {m.at("call").get<std::string>(), m.value("slot", -1)};
                if (!KnownCall(r.call)) return why = "unknown move " + m.dump(), false;
                if (r.frame < last || r.count < 1 || r.frame > kMaxFrames)
                    return why = "the moves must be in frame order: " + m.dump(), false;
                last = r.frame;
                battle.runs.push_back(r);
            }
            out.battles.push_back(std::move(battle));
        }
    } catch (const json::exception& e) {
        return why = std::string("a field is missing or of the wrong kind (") + e.what() + ")", false;
    }
    if (out.battles.empty()) return why = "the replay holds no battle", false;
    return true;
}

// ---- recording ----

struct BattleRecorder::Impl {
    Engine& engine;
    SettingsStore& store;
    std::vector<ProfileKey> table;
    Replay replay;
    std::int64_t entryFrame = 0;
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

BattleRecorder::~BattleRecorder() {
    if (Game_Manager::Instance) Game_Manager::Instance->onBattleEnter = nullptr;
}

Replay& BattleRecorder::replay() { return impl_->replay; }

void BattleRecorder::Attach() {
    Game_Manager::Instance->onBattleEnter = [this](BattleType type, std::int32_t) {
        Impl& m = *impl_;
        Replay::Battle b;
        b.type = type == BattleType::Special ? "special" : "normal";
        b.rng = m.engine.random().GetState();
        // The skills the battle is fought with, also when they were chosen in memory only.
        const Player_Data& p = *Player_Data::Instance;
        b.skills.assign(p.selectSkillIDArr.begin(), p.selectSkillIDArr.end());
        m.entryFrame = m.engine.time().frameCount;
        if (m.replay.battles.empty()) {
            ProfileValues values;
            if (profile_transfer::Read(m.store, m.table, values, m.startError)) {
                for (int g = 0; g < Player_Data::kSkillGrades; ++g)
                    values[SaveSystem_Manager::SetRename_Func(SaveType::Skill_zzzSlotIDzzz_SkillID, g)] =
                        p.selectSkillIDArr[static_cast<std::size_t>(g)];
                m.replay.profile = profile_transfer::ToJson(values, m.table);
            }
        }
        m.replay.battles.push_back(std::move(b));
    };
}

void BattleRecorder::Move(const BattleCall& c) {
    Impl& m = *impl_;
    if (m.replay.battles.empty()) return;
    std::int64_t frame = m.engine.time().frameCount - m.entryFrame;
    std::vector<Replay::Run>& runs = m.replay.battles.back().runs;
    if (!runs.empty() && runs.back().call == c && runs.back().frame + runs.back().count == frame) {
        ++runs.back().count;
        return;
    }
    runs.push_back({frame, 1, c});
}

bool BattleRecorder::Seal(std::string& why) {
    Impl& m = *impl_;
    if (m.replay.battles.empty()) return why = "no battle was entered", false;
    if (!m.startError.empty()) return why = m.startError, false;
    m.replay.battles.back().stage = Battle_Manager::Instance ? Battle_Manager::Instance->battleID : 1;
    m.replay.battles.back().frames = m.engine.time().frameCount - m.entryFrame;
    return true;
}

// ---- playing ----

namespace {

// Drives one game through the replay, frame by frame; the same for the headless run and the window.
class ReplayPlayer {
public:
    ReplayPlayer(const Replay& r, int speed, bool window) : r_(r), speed_(speed), window_(window) {}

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
                for (std::size_t g = 0; g < p.selectSkillIDArr.size() && g < b.skills.size(); ++g)
                    p.selectSkillIDArr[g] = b.skills[g];
                entryFrame_ = engine.time().frameCount;
                next_ = 0;
                draw_ = false;
                line_ = BattleLine{};
                line_.type = b.type;
                line_.seed = r_.seed;
                line_.countSkills = r_.countSkills;
            };
            const Replay::Battle& first = r_.battles.front();
            gm->BattleEnter_Func(first.type == "special" ? BattleType::Special : BattleType::Normal, first.stage - 1);
            return;
        }
        const Replay::Battle& b = r_.battles[static_cast<std::size_t>(current_)];
        std::int64_t k = engine.time().frameCount - entryFrame_;
        if (speed_ > 1 && !speedPressed_ && bm->battleState() == BattleState::Play) {
            // As a player would: the speed button, once the battle is on (it stays for the next).
            SceneObject* o = engine.scene().Find("Canvas/BattleUI/Speed");
            Button* button = o ? o->GetComponent<Button>() : nullptr;
            if (!button) {
                error_ = "the battle screen has no speed button";
                return;
            }
            for (int i = 0; i < 4 && engine.device().framesPerShown != speed_; ++i) button->Click();
            speedPressed_ = true;
        }
        // The moves of this frame in the order they were made (runs start in frame order).
        while (next_ < b.runs.size() && b.runs[next_].frame + b.runs[next_].count <= k) ++next_;
        for (std::size_t i = next_; i < b.runs.size() && b.runs[i].frame <= k; ++i) {
            const Replay::Run& run = b.runs[i];
            if (run.frame + run.count <= k) continue;
            if (run.call.call == "surrender") draw_ = true;
            if (!ApplyBattleCall(*bm, run.call, line_)) error_ = "a move this game cannot make: " + run.call.call;
        }
        // Another battle than the recorded one may never end (a hero that never walks on).
        if (k > b.frames + b.frames / 2 + 500)
            error_ = "battle " + std::to_string(current_ + 1) + " ran far past its recorded " + std::to_string(b.frames) +
                     " frames: it is another battle";
    }

    void AfterFrame(Engine&) {
        if (current_ < 0 || finished() || !error_.empty()) return;
        Battle_Manager* bm = Battle_Manager::Instance;
        if (!BattleResultShown(*bm)) return;
        BattleLine line = line_;  // the button below already enters the next battle
        lines_.push_back(FinishBattleLine(*bm, line, draw_));
        if (finished() && Game_Manager::Instance) Game_Manager::Instance->onBattleEnter = nullptr;
    }

    bool finished() const { return lines_.size() >= r_.battles.size(); }
    const std::string& error() const { return error_; }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    const Replay& r_;
    int speed_;
    bool window_;
    int current_ = -1;
    BattleLine line_;
    bool draw_ = false, speedPressed_ = false;
    std::int64_t entryFrame_ = 0;
    std::size_t next_ = 0;
    std::vector<std::string> lines_;
    std::string error_;
};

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

bool ParseReplayOptions(const std::vector<std::string>& args, ReplayOptions& out, std::string& error) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--window") {
            out.window = true;
        } else if (a == "--speed" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (v != "1" && v != "2") return error = "--speed: 1 or 2, not " + v, false;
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
    std::vector<ProfileKey> table = ProfileKeyTable(ProfileShape::Of(content));
    ProfileValues values;
    if (!profile_transfer::FromJson(r.profile, table, values, why)) {
        std::fprintf(stderr, "coopraid: replay: %s: its profile is refused: %s\n", opt.file.c_str(), why.c_str());
        return 2;
    }

    // A copy of the profile in a folder of its own: watching a replay never touches a save.
    fs::path dir = fs::temp_directory_path() / ("coopraid-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    int code = 0;
    {
        LogCapture quiet(LogLevel::Warning);
        std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir);
        if (!profile_transfer::Write(*store, table, values, why)) {
            std::fprintf(stderr, "coopraid: replay: %s\n", why.c_str());
            fs::remove_all(dir);
            return 3;
        }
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
                for (int k = 0; k < engine.device().framesPerShown && !player.finished(); ++k) {
                    player.BeforeFrame(engine);
                    engine.RunFrame(r.frameUs);
                    player.AfterFrame(engine);
                }
                ++shown;
            }
        }
        if (code == 0) code = Report(r, player, shown);
    }
    fs::remove_all(dir);
    return code;
}
