// A skill card of the hero room: the skill's icon, its lock with the unlock stage, and the
// highlight of the card shown in the information panel. Skill 2g and 2g + 1 form grade g.
#pragma once
#include <cstdint>

#include "data/PlayerRecords.h"
#include "platform/behaviour.h"

class HeroManagement_Script;
class Image;
class SceneObject;
class Text;

class SkillCard_Script : public Cloneable<SkillCard_Script> {
public:
    HeroManagement_Script* heroManagementClass = nullptr;
    std::int32_t cardID = -1;
    std::int32_t grade = -1;
    bool isUnlock = false;
    SceneObject* selectImageObj = nullptr;
    Image* skillIconImage = nullptr;
    SceneObject* lockImageObj = nullptr;
    Text* lockConditionText = nullptr;
    Text* levelText = nullptr;

    bool UsesFrameHooks() const override { return false; }

    void Init_Func(HeroManagement_Script* _heroManagementClass, std::int32_t _cardID, PlayerSkill_Data _playerSkillData);
    void OnButton_Func();
    void ResetScale_Func();
    void DeselectCard_Func(SkillCard_Script* _skillCardClass);
    bool highlighted() const;
};
