#include "characters/Shell_Script.h"

#include "characters/ObjectPool_Manager.h"
#include "characters/CharacterSound.h"
#include "characters/Character_Script.h"
#include "platform/math.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"

void Shell_Script::Init_Func(Character_Script* _charClass, int _sortingOrder) {
    charClass = _charClass;
    groupType = _charClass ? _charClass->groupType : GroupType::None;
    if (!sphereCol) sphereCol = gameObject()->GetComponent<TriggerVolume>();
    if (sphereCol) sphereCol->SetEnabled(false);
    if (thisRend) thisRend->sortingOrder = _sortingOrder;

    isContactAttackTiming = _charClass && _charClass->isContactAttackTiming;
    contactCharClassList.clear();  // nothing of an earlier flight
    if (isContactAttackTiming) {
        if (sphereCol) sphereCol->SetEnabled(true);
        StartRoutine("OnAttackByContact_Cor", OnAttackByContact_Cor());
    }
    PlayCharacterSfx(sfxArr_Fire);
}

void Shell_Script::OnTriggerEnter(TriggerVolume* other) {
    if (!other || !other->gameObject()->CompareTag("Character")) return;
    Character_Script* c = other->gameObject()->GetComponent<Character_Script>();
    if (!c || c->groupType == groupType) return;
    if (isContactAttackTiming)
        contactCharClassList.push_back(c);  // struck by the contact flight, in touching order
    else if (charClass)
        charClass->OnAttackPlural_Func(c, true);
}

Routine Shell_Script::OnAttackByContact_Cor() {
    for (;;) {
        const Vector3 ground{transform().position().x, 0, 0};
        Character_Script* hit = nullptr;
        for (Character_Script* c : contactCharClassList) {
            // A fallen character keeps its place in the list but takes no more shots; one gone
            // back to the pool reads as empty.
            if (!c || !c->isAlive) continue;
            if (Vector3::Distance(ground, c->transform().position()) < kContactDistance) {
                hit = c;
                break;
            }
        }
        if (!hit) {
            co_await NextFixedStep();
            continue;
        }
        effectData_ContactTarget.ActiveEffect_Func();
        if (charClass) charClass->OnAttackPlural_Func(hit, false);
        if (sphereCol) sphereCol->SetEnabled(false);
        PlayCharacterSfx(sfxArr_Bomb);
        // Straight back to the pool: no put-away effect, and the shooter keeps its reference.
        contactCharClassList.clear();
        if (ObjectPool_Manager::Instance) ObjectPool_Manager::Instance->Free_Func(gameObject());
        co_return;
    }
}

void Shell_Script::OnAttack_Func() {
    if (!gameObject()->activeInHierarchy()) return;  // already back in the pool
    StartRoutine("OnAttack_Cor", OnAttack_Cor());
}

Routine Shell_Script::OnAttack_Cor() {
    if (sphereCol) sphereCol->SetEnabled(true);
    effectData_ArriveTarget.ActiveEffect_Func();
    // Everything the volume touches during this one step is struck by the touching rule.
    co_await NextFixedStep();
    if (sphereCol) sphereCol->SetEnabled(false);
    PlayCharacterSfx(sfxArr_Bomb);
    Deactive_Func();
}

void Shell_Script::Deactive_Func() {
    if (!gameObject()->activeInHierarchy()) return;
    effectData_Deactive.ActiveEffect_Func();
    if (sphereCol) sphereCol->SetEnabled(false);
    StopAllRoutines();
    contactCharClassList.clear();
    if (charClass && charClass->spawnShellClass == this) charClass->spawnShellClass = nullptr;
    if (ObjectPool_Manager::Instance) ObjectPool_Manager::Instance->Free_Func(gameObject());
}

void Shell_Script::RemapReferences(const CloneMap& map) {
    map.Remap(sphereCol);
    map.Remap(thisRend);
    effectData_ContactTarget.RemapReferences(map);
    effectData_ArriveTarget.RemapReferences(map);
    effectData_Deactive.RemapReferences(map);
    charClass = nullptr;
    contactCharClassList.clear();
}
