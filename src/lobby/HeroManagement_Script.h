// The hero room: the hero's figures, the ten skill cards in five grades of two (one skill of each
// grade goes into battle), skill level-ups for minerals up to level 20, and the feed button that
// opens the feeding room for the hero, where its level is raised with gold.
#pragma once
#include <array>
#include <cstdint>

#include "lobby/LobbyUI_Parent.h"
#include "platform/math.h"

class Image;
class SkillCard_Script;
class SkillGrade_Script;
class SkillInfo_Script;
class Text;

class HeroManagement_Script : public Cloneable<HeroManagement_Script, LobbyUI_Parent> {
public:
    static constexpr std::int32_t kMaxSkillLevel = 20;

    bool isActive = false;
    std::array<SkillCard_Script*, 10> skillCardClassArr{};
    SceneObject* skillCardGroupTrf = nullptr;
    SkillCard_Script* selectCardClass = nullptr;
    std::array<SkillCard_Script*, 5> selectCardClassArr{};
    SceneObject* gradeGroupTrf = nullptr;
    std::array<SkillGrade_Script*, 5> skillGradeArr{};
    SkillInfo_Script* skillInfoClass = nullptr;
    Text* skillLevelUpCostTest = nullptr;
    Image* heroImage = nullptr;
    std::array<Text*, 8> heroInfoTextArr{};
    Text* feedText = nullptr;
    Text* backText = nullptr;
    Text* upgradeText = nullptr;
    Image* skillUpgradeBtn = nullptr;
    Text* LevelupText = nullptr;
    bool LevelUpBtnActive = true;

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;
    void Relocalize_Func() override;
    void ReturnUI_Func() override;

    void SelectSkillCard_Func(SkillCard_Script* _selectCardClass);
    void SkillLevelUp_Func();
    void PrintCardInfo_Func(SkillCard_Script* _selectCardClass);
    void PrintSkillUpCost_Func(std::int32_t _skillDataID);
    void ResetLevelUpBtn_Func();
    void PrintInfoUI_Func();
    void OnFeedingRoom_Func();
    void LevelUp_Func();
    void Levelup_deFunc();
    void OnSceneActive();
    void RotateUnitImage_Func();

protected:
    bool BackKeyCloses() const override;

private:
    void InitCards(bool pressChosen);
    Vector3 pictureHome_{};
};
