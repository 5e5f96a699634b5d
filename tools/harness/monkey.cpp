// Monkey test: the real game headless, played by random taps, drags, keys and back-key presses
// on every screen it has (the loading screen, battles normal and special, the pause, the result
// panel; the lobby rooms as they exist). A third of the taps aim at a button on screen, so the
// monkey gets past panels. Invariants are checked every second of play: currencies never
// negative, the party in memory equal to the party saved, every pooled object either idle in
// its pool's folder (once) or out in play, and no "Bug : " line. Prints a summary; exit 1 on any
// broken invariant.
//   coopraid_monkey [--minutes 30] [--seed 1]
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "battle/Battle_Manager.h"
#include "characters/ObjectPool_Manager.h"
#include "core/Game_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "harness_game.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render/canvas_layout.h"
#include "platform/render/pointer_router.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace {

constexpr std::int64_t kFrameUs = 20000;

// The canvas rectangle of a widget, through its parents' rect transforms.
bool RectOf(SceneObject* o, CanvasRect& out) {
    std::vector<SceneObject*> chain;
    for (SceneObject* p = o; p; p = p->parent()) chain.push_back(p);
    CanvasRect r{0, 0, kCanvasWidth, kCanvasHeight};
    bool any = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        RectTransform* rt = (*it)->GetComponent<RectTransform>();
        if (!rt) continue;
        if (any || (*it)->parent()) r = LayoutRect(r, *rt);
        any = true;
    }
    out = r;
    return any;
}

void Buttons(SceneObject* o, std::vector<SceneObject*>& out) {
    if (!o->activeInHierarchy()) return;
    if (Button* b = o->GetComponent<Button>(); b && b->interactable) out.push_back(o);
    for (int i = 0; i < o->childCount(); ++i) Buttons(o->GetChild(i), out);
}

struct Counts {
    long taps = 0, aimed = 0, drags = 0, keys = 0, backs = 0, battles = 0, broken = 0;
};

}  // namespace

int main(int argc, char** argv) {
    double minutes = 30;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--minutes" && i + 1 < argc) minutes = std::atof(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: coopraid_monkey [--minutes M] [--seed S]\n");
            return 2;
        }
    }
    harness::ScratchDir dir("monkey");
    LogCapture log(LogLevel::Warning);
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir.path());
    Engine engine(seed);
    PointerRouter::Install(engine);
    GameScene scene;
    std::string error;
    if (!scene.Build(engine, {"", seed % 2 ? "ko" : "en", store.get()}, error)) {
        std::printf("monkey: the game does not build: %s\n", error.c_str());
        return 1;
    }
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto anywhere = [&] {
        return Vector2{std::uniform_real_distribution<float>(0, kCanvasWidth)(rng),
                       std::uniform_real_distribution<float>(0, kCanvasHeight)(rng)};
    };
    Counts n;
    std::set<std::string> brokenKinds;
    auto broken = [&](const std::string& what, double at) {
        ++n.broken;
        if (brokenKinds.insert(what.substr(0, 40)).second) std::printf("BROKEN at %.0f s: %s\n", at, what.c_str());
    };
    const long frames = static_cast<long>(minutes * 60 * 1'000'000 / kFrameUs);
    int dragLeft = 0, heldKey = -1, heldFor = 0;
    Vector2 dragAt{};
    BattleState lastState = BattleState::None;
    for (long f = 0; f < frames; ++f) {
        Input& in = engine.input();
        // The lobby's rooms are played by the same taps; now and then the monkey is sent straight
        // into a battle, so that battles make up a good share of the play.
        Game_Manager* gm = Game_Manager::Instance;
        if (gm && gm->gameState == GameState::Lobby && f % 250 == 0 && chance(0.3))
            gm->BattleEnter_Func(chance(0.7) ? BattleType::Normal : BattleType::Special, -1);
        if (dragLeft > 0) {
            dragAt.x += std::normal_distribution<float>(0, 30)(rng);
            dragAt.y += std::normal_distribution<float>(0, 30)(rng);
            if (--dragLeft == 0)
                in.QueuePointerUp(dragAt);
            else
                in.QueuePointerMove(dragAt);
        } else if (chance(0.08)) {
            Vector2 at = anywhere();
            std::vector<SceneObject*> targets;
            if (SceneObject* canvas = engine.scene().Find("Canvas")) Buttons(canvas, targets);
            CanvasRect r;
            if (!targets.empty() && chance(0.35) &&
                RectOf(targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng)], r)) {
                at = {r.x + r.width / 2, r.y + r.height / 2};
                ++n.aimed;
            }
            in.QueuePointerDown(at);
            if (chance(0.25)) {
                dragAt = at;
                dragLeft = std::uniform_int_distribution<int>(2, 40)(rng);
                ++n.drags;
            } else {
                in.QueuePointerUp(at);
                ++n.taps;
            }
        }
        if (heldKey >= 0 && --heldFor <= 0) {
            in.QueueKeyUp(heldKey);
            heldKey = -1;
        } else if (heldKey < 0 && chance(0.05)) {
            static const int keys[] = {KeyCode::A, KeyCode::D, KeyCode::D, KeyCode::D, KeyCode::Escape, KeyCode::Space, 'x', 511};
            heldKey = keys[std::uniform_int_distribution<int>(0, 7)(rng)];
            heldFor = std::uniform_int_distribution<int>(1, 400)(rng);
            in.QueueKeyDown(heldKey);
            heldKey == KeyCode::Escape ? ++n.backs : ++n.keys;
        }
        engine.RunFrame(kFrameUs);
        if (Battle_Manager* bm = Battle_Manager::Instance) {
            if (bm->battleState() == BattleState::Result && lastState != BattleState::Result) ++n.battles;
            lastState = bm->battleState();
        }

        if (f % 50 != 49) continue;  // the checks, once a second of play
        double at = static_cast<double>(f) * kFrameUs / 1e6;
        Player_Data* p = Player_Data::Instance;
        // After an import from the settings panel the save holds another profile and the run only waits to end.
        const bool replaced = SaveSystem_Manager::Instance && SaveSystem_Manager::Instance->profileReplaced;
        if (p && gm && gm->gameState != GameState::None && !replaced) {
            if (p->goldValue < 0 || p->mineralValue < 0) broken("a currency below zero", at);
            for (int s = 0; s < Player_Data::kPartySlots; ++s)
                if (store->HasKey("Party_Member_" + std::to_string(s) + "_UnitID") &&
                    store->GetInt("Party_Member_" + std::to_string(s) + "_UnitID") != p->partyUnitIdArr[static_cast<std::size_t>(s)])
                    broken("party slot " + std::to_string(s) + " in memory differs from the save", at);
        }
        if (ObjectPool_Manager* pool = ObjectPool_Manager::Instance) {
            for (SceneObject* sample : pool->poolList) {
                const std::string& name = sample->name();
                const ObjectPool* op = pool->FindPool(name);
                if (!op) continue;
                std::set<const SceneObject*> idle;
                for (std::size_t i = 0; i < op->unusedList.size(); ++i) {
                    const SceneObject* o = op->unusedList.at(i);
                    if (!idle.insert(o).second) broken("pool " + name + " lists an idle object twice", at);
                    if (o->activeSelf()) broken("pool " + name + " has an active object among its idle ones", at);
                    if (o->parent() != op->folder) broken("pool " + name + " has an idle object outside its folder", at);
                }
                if (static_cast<int>(op->unusedList.size()) > op->copies) broken("pool " + name + " holds more than it made", at);
            }
        }
        for (const std::string& bug : log.Bugs()) broken(bug, at);
        log.Clear();
    }
    std::printf("monkey: %.1f minutes of play: %ld taps (%ld aimed at a button), %ld drags, %ld keys, %ld back presses, "
                "%ld battles ended; %ld broken invariants\n",
                minutes, n.taps, n.aimed, n.drags, n.keys, n.backs, n.battles, n.broken);
    return n.broken == 0 ? 0 : 1;
}
