// The wealth display: gold and minerals held, shown with group separators.
#pragma once
#include "data/Enums.h"
#include "platform/behaviour.h"

class Text;
class SceneObject;

class PlayerWealth_Script : public Cloneable<PlayerWealth_Script> {
public:
    Text* goldText = nullptr;
    Text* mineralText = nullptr;
    SceneObject* lobbyParent = nullptr;   // the lobby's room group
    SceneObject* battleParent = nullptr;  // the main lobby panel

    void PrintWealth_Func(WealthType wealthType, int value);
    void Active_Func();
    void Deactive_Func();
    void OnLobby_Func();
    void OnBattle_Func();
    void RemapReferences(const CloneMap& map) override {
        map.Remap(goldText);
        map.Remap(mineralText);
    }
};
