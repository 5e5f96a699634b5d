// The hero: the one character the player steers. The core treats it apart (never knocked back or
// stunned, its own flinch, its death is the defeat). It walks on the move buttons and keys A/D
// within limits, releases waves on the battle manager when it steps past the marks of a normal
// stage, strikes by itself through a shell at its feet (a fresh critical roll every strike),
// carries the charge skill's shield and obeys input only while no skill holds it.
//
// The hero is never pooled: it lives in the battle scene for the whole run, and battle entry
// re-initialises it.
#pragma once
#include <cstdint>
#include <string_view>

#include "characters/Character_Script.h"
#include "platform/math.h"
#include "platform/routine.h"

class SceneObject;
class Transform;
struct Hero_Data;

class Player_Script : public Cloneable<Player_Script, Character_Script> {
public:
    enum class MoveDir { None = 0, Left = 1, Right = 2 };

    bool isInit = false;                  // set at the first battle entry; input is ignored before
    SceneObject* rendGroupObj = nullptr;  // the hero's pictures, hidden at death
    MoveDir moveDir = MoveDir::None;
    float limitPos_Left = 3;              // reset at every battle entry
    float limitPos_Right = 0;             // authored
    std::int32_t isControlOutCount_Player = 0;  // input is obeyed only at 0
    Transform* shieldGroupTrf = nullptr;
    Transform* shieldGaugeTrf = nullptr;
    float shieldValue_Max = 0;
    float shieldValue_Recent = 0;
    Vector2 feedImagePos{};               // hero picture in the feeding room
    float feedImageSize = 1;

    // The marks of a normal stage, in world x.
    static constexpr float kWaveMark0 = 40, kWaveMark1 = 60, kWaveMark2 = 80;
    static constexpr float kBattleLimitLeft = 3;

    Player_Script();

    void BattleEnter_Func();
    void LobbyEnter_Func();
    void MoveLeft_Func();
    void MoveRight_Func();
    void MoveOver_Func();
    void SetControlOut_Func(bool _isOn);
    void SetShield_Func(float _maxValue);
    void SetMove_Func(MoveDir _moveDir, float _setSpeed);
    void AniEvnet_AttackEnd_Func();
    void SetData_Func(const Hero_Data& _heroData);

    void Idle_Func() override;
    void Move_Func() override;
    void Attack_Func() override;
    Routine CheckAttack_Cor() override;
    void Damaged_Func(float _damageValue) override;
    void Die_Func(bool _isImmediate) override;
    void SelfDie_Func() override;
    void AniEvent_OnAttack_Func() override;

    Routine Hero_CheckAttackRate_Cor();
    Routine DieEffect_Cor();
    // The walk step of one frame.
    void MovePlayer_Func();

    void Update() override;
    void OnAnimationEvent(std::string_view eventName) override;
    void RemapReferences(const CloneMap& map) override;

private:
    void ReadKeys();
    MoveDir keyMoveDir_ = MoveDir::None;  // the way the keys last set the walk
    void CalcShield();
    // The scenery manager's call site, after each step with the hero's new x.
    void SceneryFollow_Func(MoveDir dir, float x);
};
