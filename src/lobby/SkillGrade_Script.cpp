/*
 * Drives the two choice marks and the lock of one grade. Init_Func finds the widgets by child name
 * and starts locked with neither skill marked. UnlockGrade_Func later hides the lock, and
 * SelectSkill_Func swaps the marks and passes the choice to the profile.
 */
#include "lobby/SkillGrade_Script.h"

#include "data/Player_Data.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

void SkillGrade_Script::Init_Func(HeroManagement_Script* _heroManagementClass, std::int32_t _gradeID) {
    heroManagementClass = _heroManagementClass;
    gradeID = _gradeID;
    SceneObject* o = gameObject();
    for (int i = 0; i < 2; ++i)
        if (SceneObject* s = o->Find("Select" + std::to_string(i))) selectImageArr[static_cast<std::size_t>(i)] = s->GetComponent<Image>();
    if (SceneObject* l = o->Find("Lock")) lockImage = l->GetComponent<Image>();
    if (lockImage) lockImage->gameObject()->SetActive(true);
    for (Image* s : selectImageArr)
        if (s) s->gameObject()->SetActive(false);
}

void SkillGrade_Script::UnlockGrade_Func() {
    if (lockImage) lockImage->gameObject()->SetActive(false);
}

void SkillGrade_Script::SelectSkill_Func(bool _isUpSkill) {
    if (selectImageArr[0]) selectImageArr[0]->gameObject()->SetActive(_isUpSkill);
    if (selectImageArr[1]) selectImageArr[1]->gameObject()->SetActive(!_isUpSkill);
    Player_Data* p = Player_Data::Instance;
    // The marks have already switched here, so without a profile or with a grade out of range just
    // the display changes. Grade 1 pairs skill 2 (upper) with skill 3 (lower).
    if (!p || gradeID < 0 || gradeID >= Player_Data::kSkillGrades) return;
    // Pressing the chosen card again (each entry does) stores nothing new.
    std::int32_t id = _isUpSkill ? 2 * gradeID : 2 * gradeID + 1;
    if (p->selectSkillIDArr[static_cast<std::size_t>(gradeID)] != id) p->SelectSkill_Func(gradeID, _isUpSkill);
}
