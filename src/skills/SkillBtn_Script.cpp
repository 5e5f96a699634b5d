/*
 * Drives one skill button through two routines that share isSkillOn. The cooldown routine counts
 * down, sets the flag and then idles until a press clears it, which starts the next countdown. The
 * pulse routine only reads the flag. Active_Func starts both for a battle and Deactive_Func stops
 * them.
 */
#include "skills/SkillBtn_Script.h"

#include "data/Player_Data.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "skills/SkillSystem_Manager.h"
#include "skills/Skill_Parent.h"

void SkillBtn_Script::Init_Func(SkillSystem_Manager* _skillSystemManager, std::int32_t _slotID) {
    skillSystemManager = _skillSystemManager;
    slotID = _slotID;
    isActive = false;
    isSkillOn = false;
}

void SkillBtn_Script::Active_Func(Skill_Parent* _playerSkillClassArr) {
    if (!_playerSkillClassArr) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    playerSkillClassArr = _playerSkillClassArr;
    isActive = true;
    isSkillOn = false;
    if (skillIcon) {
        skillIcon->sprite = playerSkillClassArr->skillSprite;
        skillIcon->nativeSize = true;
    }
    if (coolTimeImage) {
        coolTimeImage->fillAmount = 0;
        if (skillSystemManager) coolTimeImage->color = skillSystemManager->skillBtnCoolTimeColor;
    }
    // A battle entered without the last one's result would otherwise run two cooldowns.
    StopRoutine("CheckCoolTime_Cor");
    StopRoutine("BtnTime_Cor");
    StartRoutine("CheckCoolTime_Cor", CheckCoolTime_Cor());
    StartRoutine("BtnTime_Cor", BtnTime_Cor());
}

void SkillBtn_Script::OnButton_Func() {
    // Ready only; a button left ready by the battle's end is no longer in play.
    if (!isSkillOn || !isActive) return;
    // The flag is cleared before the manager is told, so a second press is refused until the next
    // cooldown has run.
    SkillUse_Func();
    if (skillSystemManager) skillSystemManager->UseSkill_Func(slotID);
}

void SkillBtn_Script::Deactive_Func() {
    isActive = false;
    StopRoutine("CheckCoolTime_Cor");
    StopRoutine("BtnTime_Cor");
}

Routine SkillBtn_Script::CheckCoolTime_Cor() {
    for (;;) {
        if (!isActive) co_return;
        if (isSkillOn) {
            co_await NextFrame();
            continue;
        }
        const float coolTime = playerSkillClassArr ? playerSkillClassArr->coolTime : 0.f;
        float t = coolTime;
        // A cooldown of 0 skips the loop, which also avoids dividing by zero, and the skill is
        // ready at once.
        while (t > 0) {
            t -= kCoolStep;
            // The drink is checked at every step, so it can speed up a cooldown midway. A cooldown
            // of 10 takes about 500 steps without it and about 385 with it throughout.
            if (Player_Data::Instance && Player_Data::Instance->CheckDrinkUse_Func(DrinkType::Mana)) t -= kManaCoolStep;
            if (coolTimeImage) coolTimeImage->fillAmount = t / coolTime;
            co_await NextFixedStep();
        }
        SkillReady_Func();
    }
}

Routine SkillBtn_Script::BtnTime_Cor() {
    while (isActive) {
        if (isSkillOn && skillIcon) {
            Transform& icon = skillIcon->gameObject()->transform();
            // The pulse returns to the button's own scale, not the icon's current one, so repeated
            // pulses cannot make the icon drift in size.
            const float y = transform().localScale().y;
            NewSequence(skillIcon->gameObject())
                .Append(DOScaleY(icon, y * kPulseScale, kPulseTime))
                .Append(DOScaleY(icon, y, kPulseTime));
        }
        // The flag is looked at once per interval, so the first pulse can come up to 3 s after the
        // skill is ready.
        co_await WaitSeconds(kPulseInterval);
    }
}

void SkillBtn_Script::RemapReferences(const CloneMap& map) {
    map.Remap(skillSystemManager);
    map.Remap(playerSkillClassArr);
    map.Remap(skillIcon);
    map.Remap(coolTimeImage);
}
