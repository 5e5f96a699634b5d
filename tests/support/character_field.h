// A battle field of N characters for measurements: the real game is started on a fresh save,
// then N melee units and monsters (half each) are drawn from the pool in ranks and walk into
// each other. Whoever dies is replaced by a fresh one of its kind at the back of its side, so
// the field stays full. Shared by the characters benchmark and the steady-frame test.
//
// Units do not push each other, so a side piles up where its front stops and everyone in a pile
// touches every opponent in it: the cost of a pile grows with its square. In lanes the field
// keeps the density of a real battle (lanes of 40 characters, one after the other along the
// field, far enough apart not to meet); on one front all of them meet.
#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "characters/BattleLinks.h"
#include "characters/ObjectPool_Manager.h"
#include "characters/Unit_Script.h"
#include "core/Game_Manager.h"
#include "data/DataBase_Manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "scene/GameScene.h"

class CharacterField {
public:
    static constexpr std::int64_t kFrameUs = 16667;
    static constexpr int kFramesPerSecond = 60;
    static constexpr int kLane = 40;        // characters per lane
    static constexpr float kLaneGap = 150;  // along x: lanes never meet

    CharacterField(int characters, bool oneFront)
        : dir_(std::filesystem::temp_directory_path() /
               ("coopraid-chars-field-" + std::to_string(getpid()) + "-" + std::to_string(characters))) {
        std::filesystem::remove_all(dir_);
        store_ = SettingsStore::Open(dir_);
        engine_ = std::make_unique<Engine>(11);
        scene_ = std::make_unique<GameScene>();
        std::string error;
        ok_ = scene_->Build(*engine_, {"", "en", store_.get()}, error);
        for (int i = 0; ok_ && i < 1000 && Game_Manager::Instance->gameState != GameState::Lobby; ++i)
            engine_->RunFrame(kFrameUs);
        ok_ = ok_ && Game_Manager::Instance->gameState == GameState::Lobby;
        if (!ok_) {
            std::fprintf(stderr, "character field: the game did not start: %s\n", error.c_str());
            return;
        }
        counter_.Register();
        field_ = engine_->scene().Create("Field");
        // Fighters tell their slot's spawner by its address, so the slots must never move.
        slots_.reserve(static_cast<std::size_t>(characters));
        died_.reserve(static_cast<std::size_t>(characters));
        for (int i = 0; i < characters; ++i) {
            const bool monster = i % 2 == 1;
            const int lane = oneFront ? 0 : i / kLane;
            const int k = (oneFront ? i : i % kLane) / 2;
            Slot& s = slots_.emplace_back(monster, monster ? kMonsterKinds[k % 6] : kUnitKinds[k % 5]);
            s.death = {&died_, slots_.size() - 1};
            // Ranks of five rows; the sides start 20 units apart and close in.
            const float depth = static_cast<float>(k / 5) * 0.5f;
            const float y = static_cast<float>(k % 5) * 0.3f;
            s.lane = static_cast<float>(lane) * kLaneGap;
            s.unit = Spawn(s, s.lane + (monster ? 60 + depth : 40 - depth), y);
        }
    }
    ~CharacterField() {
        scene_.reset();
        engine_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    CharacterField(const CharacterField&) = delete;
    CharacterField& operator=(const CharacterField&) = delete;

    bool ok() const { return ok_; }
    int kills() const { return counter_.kills; }
    int replaced() const { return replaced_; }
    std::size_t fighters() const { return slots_.size(); }
    const Unit_Script& fighter(std::size_t i) const { return *slots_[i].unit; }
    Engine& engine() { return *engine_; }

    void Frame() {
        engine_->RunFrame(kFrameUs);
        // The fallen are told by their deaths, as a spawn point is. A poll of every life after the
        // frame cost a cold line per fighter that no battle pays, and it missed a fighter that fell
        // and was drawn again from the pool by an earlier slot in the same pass: two slots then
        // held one fighter, and the field ran one short.
        std::sort(died_.begin(), died_.end(), [](const Death& a, const Death& b) { return a.slot < b.slot; });
        for (const Death& d : died_) {
            Slot& s = slots_[d.slot];
            // Fresh reinforcements come in at the back of their side, in the row of the fallen.
            s.unit = Spawn(s, s.lane + (s.monster ? 80.f : 20.f), d.y);
            ++replaced_;
        }
        died_.clear();
    }

private:
    // Melee kinds only: shells are still stand-ins.
    static constexpr int kUnitKinds[] = {0, 2, 4, 8, 9};
    static constexpr int kMonsterKinds[] = {0, 1, 3, 5, 9, 10};

    struct Death {
        std::size_t slot;
        float y;
    };
    // Tells the field which slot's fighter fell, and where.
    struct SlotDeath final : Spawner_Parent {
        std::vector<Death>* died = nullptr;
        std::size_t slot = 0;
        SlotDeath() = default;
        SlotDeath(std::vector<Death>* d, std::size_t i) : died(d), slot(i) {}
        void UnitDie_Func(Unit_Script* unit) override { died->push_back({slot, unit->transform().position().y}); }
    };
    struct Slot {
        Slot(bool m, int k) : monster(m), kind(k) {}
        bool monster;
        int kind;
        float lane = 0;  // x of the lane's start
        Unit_Script* unit = nullptr;
        SlotDeath death;
    };

    Unit_Script* Spawn(Slot& s, float x, float y) {
        const DataBase_Manager& db = *DataBase_Manager::Instance;
        const auto& templates = s.monster ? db.monsterDataObjArr() : db.unitDataObjArr();
        const auto& records = s.monster ? db.monsterDataArr() : db.unitDataArr();
        SceneObject* o = ObjectPool_Manager::Instance->Get_Func(templates[static_cast<std::size_t>(s.kind)].templateName);
        o->SetParent(field_);
        o->transform().SetLocalScale({s.monster ? -1.f : 1.f, 1, 1});
        o->transform().SetLocalEulerAngles({});
        Unit_Script* u = o->GetComponent<Unit_Script>();
        u->Init_Func(s.monster ? GroupType::Enemy : GroupType::Ally, false);
        u->SetDataByPlayerUnit_Func(records[static_cast<std::size_t>(s.kind)]);
        o->transform().SetPosition({x, y, 0});
        u->OnLanding_Func();
        u->SetSpawner_Func(&s.death);
        return u;
    }

    std::filesystem::path dir_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameScene> scene_;
    SceneObject* field_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<Death> died_;  // this frame's
    // The monsters that die, counted as the battle manager counts them.
    struct Counter : BattleLink_Parent {
        std::int32_t kills = 0;
        void Register() { Instance = this; }
        ~Counter() {
            if (Instance == this) Instance = nullptr;  // the battle is gone by now
        }
        void CountKillMonster_Func(std::int32_t) override { ++kills; }
    } counter_;
    int replaced_ = 0;
    bool ok_ = false;
};
