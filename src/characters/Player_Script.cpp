#include "characters/Player_Script.h"

#include <algorithm>

#include "characters/BattleLinks.h"
#include "characters/ObjectPool_Manager.h"
#include "characters/CharacterSound.h"
#include "characters/Shell_Script.h"
#include "data/Unit_Data.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/trigger.h"

namespace {

constexpr const char* kAttackReady = "AttackReady";
constexpr int kDieEffectCount = 10;

void SetShown(Transform* t, bool shown) {
    if (t) t->gameObject()->SetActive(shown);
}
void SetShown(SpriteRenderer* r, bool shown) {
    if (r) r->gameObject()->SetActive(shown);
}

// A hero standing without its controller (animators failed to load) still walks and is hit.
void PlayOn(Animator* animator, const char* state) {
    if (animator && animator->controller) animator->Play(state);
}

}  // namespace

Player_Script::Player_Script() {
    isPlayer = true;
    unitID = kHeroID;
}

void Player_Script::SetData_Func(const Hero_Data& _heroData) {
    figures() = _heroData.Figures();
    healthPoint_Recent = healthPoint_Max;
}

// ---- entering a battle and the lobby ----

void Player_Script::BattleEnter_Func() {
    isInit = true;
    Init_Func(GroupType::Ally);

    if (rendGroupObj) rendGroupObj->SetActive(true);
    SetShown(hpRend_Group, true);
    SetShown(shadowRend, true);
    const int depth = DepthBase();
    if (hpRend) hpRend->sortingOrder = depth + 230;
    if (hpRendBG) hpRendBG->sortingOrder = depth + 229;

    isAlive = true;
    if (sphereCol) sphereCol->SetEnabled(true);

    moveDir = MoveDir::None;
    SetState_Func(CharacterState::Move);
    isControlOutCount_Player = 0;
    attackRate_AniSpeed = 1;

    StopAllRoutines();
    rechargeRoutine_ = StartRoutine("Hero_CheckAttackRate_Cor", Hero_CheckAttackRate_Cor());
    StartRoutine("CheckAttack_Cor", CheckAttack_Cor());

    limitPos_Left = kBattleLimitLeft;
}

void Player_Script::LobbyEnter_Func() {
    SetShown(hpRend_Group, false);
    if (rendGroupObj) rendGroupObj->SetActive(true);
    SetShown(shadowRend, true);
    moveDir = MoveDir::None;
    SetState_Func(CharacterState::Move);  // the walk plays in place
    isControlOutCount_Player = 0;
}

// ---- states ----

void Player_Script::Idle_Func() {
    charState = CharacterState::Idle;
    SetAnimSpeed(1);
    PlayOn(animator, "Idle");
}

void Player_Script::Move_Func() {
    charState = CharacterState::Move;
    SetAnimSpeed(1);
    PlayOn(animator, "Move");
}

void Player_Script::Attack_Func() {
    charState = CharacterState::Attack;
    SetAnimSpeed(attackRate_AniSpeed);
    PlayOn(animator, "Attack");
}

void Player_Script::AniEvnet_AttackEnd_Func() { SetState_Func(CharacterState::Idle); }

void Player_Script::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "AniEvnet_AttackEnd_Func")
        AniEvnet_AttackEnd_Func();
    else
        Character_Script::OnAnimationEvent(eventName);
}

// ---- input and walking ----

void Player_Script::MoveLeft_Func() {
    if (isControlOutCount_Player == 0) moveDir = MoveDir::Left;
}

void Player_Script::MoveRight_Func() {
    if (isControlOutCount_Player == 0) moveDir = MoveDir::Right;
}

void Player_Script::MoveOver_Func() {
    if (isControlOutCount_Player == 0) moveDir = MoveDir::None;
}

void Player_Script::SetMove_Func(MoveDir _moveDir, float _setSpeed) {
    // Skills drive the hero while they hold its input, so no hold check here.
    moveDir = _moveDir;
    moveSpeed = _setSpeed;
}

void Player_Script::SetControlOut_Func(bool _isOn) {
    if (_isOn) {
        ++isControlOutCount_Player;
        return;
    }
    --isControlOutCount_Player;
    // The count keeps its negative value, so input stays blocked until a later hold evens it.
    if (isControlOutCount_Player < 0) LogBug("플레이어 상태가 비정상입니다.");
}

void Player_Script::Update() {
    if (!isInit) return;
    // Paused: keys steer nothing and the hero keeps its pose (and the scenery its look).
    if (!GameInputOpen()) return;
    if (isControlOutCount_Player == 0) ReadKeys();
    MovePlayer_Func();
}

void Player_Script::ReadKeys() {
    const Input& input = Engine::Current().input();
    if (input.GetKey(KeyCode::A))
        moveDir = keyMoveDir_ = MoveDir::Left;
    else if (input.GetKey(KeyCode::D))
        moveDir = keyMoveDir_ = MoveDir::Right;
    else if (input.GetKeyUp(KeyCode::A) || input.GetKeyUp(KeyCode::D))
        moveDir = keyMoveDir_ = MoveDir::None;
    else if (keyMoveDir_ != MoveDir::None) {
        // The key was let go while paused, where its release went unread: stop now.
        if (moveDir == keyMoveDir_) moveDir = MoveDir::None;
        keyMoveDir_ = MoveDir::None;
    }
}

void Player_Script::MovePlayer_Func() {
    BattleLink_Parent* battle = BattleLink_Parent::Instance;
    if (battle && battle->battleState() == BattleState::Result) return;

    const float x = transform().position().x;
    switch (moveDir) {
    case MoveDir::Right: {
        if (GetCollideCheck_Func(1)) return;  // held at the enemy in front, state unchanged
        SetState_Func(CharacterState::Move);
        const float next = std::min(limitPos_Right, x + moveSpeed * Time::deltaTime());
        if (battle && battle->GetBattleType_Func() == BattleType::Normal) {
            // Every frame past a mark asks again; the battle manager releases each wave once.
            if (next > kWaveMark2) battle->OnSpawnMidBossUnit_Func(0);
            if (next > kWaveMark1) battle->OnSpawnMidBossUnit_Func(1);
            if (next > kWaveMark0) {
                battle->OnSpawnMidBossUnit_Func(2);
                battle->SetMonsterSpawnBonus_Func(3);
            }
            if (next > kWaveMark1) battle->SetMonsterSpawnBonus_Func(4);
            if (next > kWaveMark2) battle->SetMonsterSpawnBonus_Func(5);
        }
        transform().SetPosition({next, 0, 0});
        SceneryFollow_Func(MoveDir::Right, next);
        break;
    }
    case MoveDir::Left: {
        SetState_Func(CharacterState::Move);
        const float next = std::max(limitPos_Left, x - moveSpeed * Time::deltaTime());
        transform().SetPosition({next, 0, 0});
        SceneryFollow_Func(MoveDir::Left, next);
        break;
    }
    case MoveDir::None: break;
    }
}

// The scenery follows every step: woody ahead after a step right, devastated behind after a step left.
void Player_Script::SceneryFollow_Func(MoveDir dir, float x) {
    SceneryLink_Parent* scenery = SceneryLink_Parent::Instance;
    if (!scenery) return;
    if (dir == MoveDir::Right)
        scenery->OnWoody_Func(x);
    else if (dir == MoveDir::Left)
        scenery->OnDevastated_Func(x);
}

// ---- fighting ----

Routine Player_Script::Hero_CheckAttackRate_Cor() {
    // The hero recharges exactly as every character does.
    return CheckAttackRate_Cor();
}

Routine Player_Script::CheckAttack_Cor() {
    while (isAlive) {
        if (charState == CharacterState::Move) {
            // Walking orders keep the hero walking; only a released order lets it fight.
            if (moveDir == MoveDir::None) SetState_Func(CharacterState::Idle);
        } else if (GetCollideCheck_Func(-1) && GetAnimBool(kAttackReady) &&
                   !(animator && animator->IsInState("Attack"))) {
            SetState_Func(CharacterState::Attack);
        }
        co_await NextFrame();
    }
}

void Player_Script::AniEvent_OnAttack_Func() {
    if (!GetCollideCheck_Func(-1) || !GetAnimBool(kAttackReady)) {
        SetState_Func(CharacterState::Idle);
        return;
    }
    SetAnimBool(kAttackReady, false);
    attackRate_Recent = 0;
    ++rechargeResets_;

    // Unlike units, the hero rolls its critical at every strike.
    attackValue_Calc = attackValue;
    if (Random::RangeFloat(0.f, 100.f) < criticalPercent) attackValue_Calc *= criticalBonus;

    effectData_AttackAniOn.ActiveEffect_Func();

    const float pivotX = shellPivotTrf ? shellPivotTrf->position().x : transform().position().x;
    targetPos = {pivotX, 0, 0};
    ObjectPool_Manager* pool = ObjectPool_Manager::Instance;
    if (SceneObject* shell = (pool && shellObj) ? pool->Get_Func(shellObj) : nullptr) {
        shell->transform().SetPosition(targetPos);
        Shell_Script* shellClass = shell->GetComponent<Shell_Script>();
        spawnShellClass = shellClass;
        if (shellClass) {
            // Strikes at once at the hero's feet; who is hit is judged by the hero's shootType.
            shellClass->Init_Func(this, DepthBase() + 209);
            shellClass->OnAttack_Func();
        }
    }
    PlayCharacterSfx(sfxArr_Fire);
}

void Player_Script::Damaged_Func(float _damageValue) {
    if (charState == CharacterState::Die) return;
    if (shieldValue_Recent > 0) {
        // The whole hit goes to the shield; what it could not hold is lost, not passed on.
        shieldValue_Recent -= _damageValue;
        CalcShield();
        return;
    }
    Character_Script::Damaged_Func(_damageValue);
}

// ---- shield ----

void Player_Script::SetShield_Func(float _maxValue) {
    if (_maxValue > 0) {
        shieldValue_Max = shieldValue_Recent = _maxValue;
        SetShown(shieldGroupTrf, true);
    } else if (_maxValue == 0) {
        shieldValue_Recent = 0;
        SetShown(shieldGroupTrf, false);
    }
    CalcShield();
}

void Player_Script::CalcShield() {
    // No shield granted yet reads as an empty one rather than 0/0.
    float r = shieldValue_Max > 0 ? shieldValue_Recent / shieldValue_Max : 0.f;
    if (!(r > 0)) {
        SetShown(shieldGroupTrf, false);
        r = 0;
    }
    if (!shieldGaugeTrf) return;
    const Vector3 p = shieldGaugeTrf->localPosition();
    shieldGaugeTrf->SetLocalPosition({(r - 1) * -0.35f, p.y, 0});
    const Vector3 s = shieldGaugeTrf->localScale();
    shieldGaugeTrf->SetLocalScale({r, s.y, 0});
}

// ---- death ----

void Player_Script::Die_Func(bool /*_isImmediate*/) {
    isAlive = false;
    if (sphereCol) sphereCol->SetEnabled(false);
    charState = CharacterState::Die;
    contactCharClassList.clear();
    SetShown(hpRend_Group, false);
    if (rendGroupObj) rendGroupObj->SetActive(false);

    // The hero stays in the scene: no pool, and its routines wind down on their own.
    StartRoutine("DieEffect_Cor", DieEffect_Cor());
    if (BattleLink_Parent::Instance) BattleLink_Parent::Instance->GameOver_Func(false);
}

void Player_Script::SelfDie_Func() { Die_Func(false); }

Routine Player_Script::DieEffect_Cor() {
    for (int i = 0; i < kDieEffectCount; ++i) {
        const Vector3 p = transform().position();
        const float dx = Random::RangeFloat(-1.f, 1.f);
        const float dy = Random::RangeFloat(-1.f, 1.f);
        effectData_Die.SetEffectPos({p.x + dx, p.y + dy, 0});
        effectData_Die.ActiveEffect_Func();  // each request keeps its own position
        co_await NextFrame();
    }
}

// ---- copies ----

void Player_Script::RemapReferences(const CloneMap& map) {
    Character_Script::RemapReferences(map);
    map.Remap(rendGroupObj);
    map.Remap(shieldGroupTrf);
    map.Remap(shieldGaugeTrf);
}
