// The battle field's background: a row of trees and a row of mountains that turn woody as the
// hero advances in a normal battle (and burnt again as it retreats or at a reset), layers of
// clouds drifting right and wrapping round, and a scrolling sky whose picture follows the battle
// type. Start-up builds the rows and clouds one object per frame in routines that run on while
// the rest of the game starts.
#pragma once
#include "characters/BattleLinks.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class Nature_Script;
class SceneObject;
class SpriteRenderer;

class Enviroment_Manager : public Cloneable<Enviroment_Manager>, public SceneryLink_Parent {
public:
    static Enviroment_Manager* Instance;
    ~Enviroment_Manager() override;

    // Authored: templates, parents, drift per fixed step of each cloud layer, the sky.
    SceneObject* treeObj = nullptr;
    SceneObject* mountainObj = nullptr;
    SceneObject* cloudObj = nullptr;
    SceneObject* treeGroupTrf = nullptr;
    SceneObject* mountainGroupTrf = nullptr;
    std::vector<SceneObject*> cloudGroupTrfArr;  // layer 0 in front
    std::vector<float> flowSpeedArr;
    SpriteRenderer* skyMat = nullptr;   // whose texture offset scrolls
    SpriteRenderer* skyRend = nullptr;  // whose picture follows the battle type
    std::array<std::string, 2> skySpriteArr;  // by BattleType

    std::vector<Nature_Script*> treeClassList;     // left to right
    std::vector<Nature_Script*> mountainClassList;
    std::int32_t treeID_Check = 0;
    std::int32_t mountainID_Check = 0;

    Routine Init_Cor();
    void OnSky_Func(BattleType _battleType);
    void OnWoody_Func(float _playerPosX) override;
    void OnDevastated_Func(float _playerPosX) override;
    void NatureReset_Func();
    // The clean-up's reset: every object burnt at once, so the view a new battle opens on never
    // shows a row of trees or mountains squashed flat against a bare sky.
    void NatureResetNow_Func();

    // The routines of start-up and reset, public for tests that build one piece at a time.
    Routine InitTree_Cor();
    Routine InitMountain_Cor();
    Routine InitCloud_Cor();
    Routine FlowCloud_Cor();
    Routine FlowSky_Cor();
    Routine ResetTree_Cor();
    Routine ResetMountain_Cor();

    // One fixed step of cloud drift and wrapping.
    void FlowCloud_Func();

private:
    Routine InitRow_Cor(NatureType type, SceneObject* templateObj, SceneObject* parent,
                        std::vector<Nature_Script*>& list);
    Routine ResetRow_Cor(std::vector<Nature_Script*>& list, std::int32_t& check);
};
