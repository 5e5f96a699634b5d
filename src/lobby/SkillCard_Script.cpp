/*
 * Fills one skill card from the skill table and the player's skill data, and answers presses on
 * it. Pressing an unlocked card that is not highlighted selects it through the hero room; any
 * other press only punches its scale. The highlight object's active state is the selection itself,
 * with no separate flag to keep in step.
 */
#include "lobby/SkillCard_Script.h"

#include "data/DataBase_Manager.h"
#include "lobby/HeroManagement_Script.h"
#include "lobby/RoomWidgets.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

using namespace RoomWidgets;

void SkillCard_Script::Init_Func(HeroManagement_Script* _heroManagementClass, std::int32_t _cardID, PlayerSkill_Data _playerSkillData) {
    heroManagementClass = _heroManagementClass;
    cardID = _cardID;
    // Integer division puts two neighbouring ids in one grade: 0 and 1 give 0, 2 and 3 give 1.
    grade = cardID / 2;
    SceneObject* o = gameObject();
    selectImageObj = o->Find("Highlight");
    lockImageObj = o->Find("Lock");
    if (SceneObject* i = o->Find("Icon")) skillIconImage = i->GetComponent<Image>();
    if (SceneObject* t = o->Find("Lock/Condition")) lockConditionText = t->GetComponent<Text>();
    if (SceneObject* t = o->Find("Level/Text")) levelText = t->GetComponent<Text>();
    if (selectImageObj) selectImageObj->SetActive(false);
    const DataBase_Manager* db = DataBase_Manager::Instance;
    // An id outside the table, or a missing database, gives a null record; the icon and the
    // condition text then stay as they were.
    const Skill_Data* record = db && cardID >= 0 && cardID < static_cast<std::int32_t>(db->skillDataArr().size())
                                   ? &db->skillDataArr()[static_cast<std::size_t>(cardID)]
                                   : nullptr;
    if (record) SetSprite(skillIconImage, record->skillSprite);
    isUnlock = _playerSkillData.isUnlock;
    if (lockImageObj) lockImageObj->SetActive(!isUnlock);
    if (record) SetText(lockConditionText, "Stage " + std::to_string(record->unlockLevel));
    if (SceneObject* badge = o->Find("Level")) badge->SetActive(isUnlock);
    SetText(levelText, "Lv." + std::to_string(_playerSkillData.skillLevel));
}

bool SkillCard_Script::highlighted() const { return selectImageObj && selectImageObj->activeSelf(); }

void SkillCard_Script::OnButton_Func() {
    if (isUnlock && !highlighted()) {
        if (heroManagementClass) heroManagementClass->SelectSkillCard_Func(this);
        if (selectImageObj) selectImageObj->SetActive(true);
        return;
    }
    Transform& t = gameObject()->transform();
    // A punch still running is stopped and the scale reset, so quick repeated presses do not add
    // up.
    KillTweensOf(gameObject());
    t.SetLocalScale({1, 1, 1});
    DOPunchScale(t, {0.1f, 0.1f, 0.1f}, 0.5f, 15, 1).OnComplete([this] { ResetScale_Func(); });
}

void SkillCard_Script::ResetScale_Func() { gameObject()->transform().SetLocalScale({1, 1, 1}); }

void SkillCard_Script::DeselectCard_Func(SkillCard_Script* _skillCardClass) {
    // A card gives up its highlight only when it is itself the argument; a mismatch is logged and
    // changes nothing.
    if (_skillCardClass != this) {
        LogBug("선택된 스킬카드의 정보가 일치하지 않습니다.");
        return;
    }
    if (selectImageObj) selectImageObj->SetActive(false);
}
