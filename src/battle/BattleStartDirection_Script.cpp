#include "battle/BattleStartDirection_Script.h"

#include "battle/Battle_Manager.h"
#include "battle/Cage_Script.h"
#include "characters/Player_Script.h"
#include "platform/animator.h"
#include "platform/scene_object.h"

namespace {

// Forward plays from the start; backward ones from the clip's end, or nothing would play.
void PlayDirection(AnimationPlayer* a, const char* clip, GameState s) {
    if (!a) return;
    const bool forward = s == GameState::Battle;
    auto it = a->clips.find(clip);
    const float length = it != a->clips.end() && it->second ? it->second->length : 0.f;
    a->Play(clip, forward ? 0.f : length, forward ? 1.f : -1.f);
}

}  // namespace

Routine BattleStartDirection_Script::Init_Cor() {
    cageClassArr.clear();
    const int n = cageGridGroupTrf ? cageGridGroupTrf->childCount() : 0;
    for (int i = 0; i < n; ++i) {
        Cage_Script* c = cageGridGroupTrf->GetChild(i)->GetComponent<Cage_Script>();
        cageClassArr.push_back(c);
        if (c) c->Init_Func(this);
        co_await NextFrame{};
    }
}

void BattleStartDirection_Script::EnterUI_Func(GameState _directionState) {
    if (_directionState != GameState::Battle && _directionState != GameState::Lobby) return;
    DirectionCage_Func(_directionState);
    DirectionEntrance_Func(_directionState);
    DirectionParty_Func(_directionState);
}

void BattleStartDirection_Script::DirectionCage_Func(GameState s) {
    for (Cage_Script* c : cageClassArr) {
        if (!c) continue;
        if (s == GameState::Battle)
            c->EnterBattle_Func();
        else
            c->EnterLobby_Func();
    }
}

void BattleStartDirection_Script::DirectionEntrance_Func(GameState s) { PlayDirection(entranceAni, "EntranceFallanim", s); }

void BattleStartDirection_Script::DirectionParty_Func(GameState s) {
    // The hero starts every battle at the party's door: a retry or the next stage is entered
    // from the result, where the hero stands where it fell or won, at the monsters' side.
    if (Battle_Manager::Instance && Battle_Manager::Instance->playerClass)
        Battle_Manager::Instance->playerClass->transform().SetPosition({2.45f, 0, 0});
    PlayDirection(partyAni, "Party", s);
}
