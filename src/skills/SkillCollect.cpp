/*
 * Tests the volume and its tag before the component lookup, and the component before its side, so
 * null never gets dereferenced.
 */
#include "skills/SkillCollect.h"

#include "characters/Character_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"

Character_Script* CollectCharacter_Func(TriggerVolume* other, GroupType side) {
    if (!other || !other->gameObject()->CompareTag("Character")) return nullptr;
    Character_Script* c = other->gameObject()->GetComponent<Character_Script>();
    return c && c->groupType == side ? c : nullptr;
}
