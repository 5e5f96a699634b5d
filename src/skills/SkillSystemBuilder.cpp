/*
 * Builds the skill manager and, when there is a battle UI, its row of buttons. Each button object
 * gets its picture, a click handler, an icon and a cooldown overlay, and is stored in the manager
 * under its slot number. The buttons are left hidden and without a skill.
 */
#include "skills/SkillSystemBuilder.h"

#include <string>

#include "platform/scene_object.h"
#include "platform/ui.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"

namespace {

RectTransform* AddRect(SceneObject* o, Vector2 at, Vector2 size) {
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return r;
}

// Slot 0, the first grade's skill, sits nearest the corner; the others fan out from it.
constexpr Vector2 kSlotPos[SkillSystem_Manager::kSlots] = {
    {800, -390}, {580, -410}, {380, -410}, {820, -170}, {620, -190}};
// Indexed by slot like the positions, so both tables must keep the same order. Slot 0 is the
// larger one.
constexpr Vector2 kSlotSize[SkillSystem_Manager::kSlots] = {{210, 210}, {180, 180}, {180, 180}, {180, 180}, {180, 180}};

SkillBtn_Script* BuildButton(SceneObject* parent, int slot) {
    const std::size_t s = static_cast<std::size_t>(slot);
    SceneObject* o = parent->CreateChild("SkillBtn_" + std::to_string(slot));
    AddRect(o, kSlotPos[s], kSlotSize[s]);
    o->AddComponent<Image>()->sprite = "btn_round";
    Button* button = o->AddComponent<Button>();
    SkillBtn_Script* b = o->AddComponent<SkillBtn_Script>();

    SceneObject* icon = o->CreateChild("Icon");
    // The icon takes 80 percent of the button: 168 for slot 0, 144 for the others.
    AddRect(icon, {0, 0}, {kSlotSize[s].x * 0.8f, kSlotSize[s].y * 0.8f});
    b->skillIcon = icon->AddComponent<Image>();

    SceneObject* cool = o->CreateChild("CoolTime");
    AddRect(cool, {0, 0}, kSlotSize[s]);
    Image* overlay = cool->AddComponent<Image>();
    overlay->sprite = "btn_round";
    overlay->fill = Image::Fill::Radial;
    // Empty until a cooldown writes its remaining share here.
    overlay->fillAmount = 0;
    b->coolTimeImage = overlay;

    // The handler holds a plain pointer to the script, which sits on the same object as the
    // button.
    button->onClick.push_back([b] { b->OnButton_Func(); });
    o->SetActive(false);  // shown by the battle entry when its grade has a skill
    return b;
}

}  // namespace

SkillSystem_Manager* BuildSkillSystem(SceneObject* managers, SceneObject* battleUI, std::size_t skillCount) {
    SkillSystem_Manager* m = managers->CreateChild("SkillSystem_Manager")->AddComponent<SkillSystem_Manager>();
    // Sized now with null entries, so a skill can be stored by index later.
    m->skillClassArr.assign(skillCount, nullptr);
    if (battleUI) {
        SceneObject* group = battleUI->CreateChild("SkillBtnGroup");
        RectTransform* r = group->AddComponent<RectTransform>();
        // Anchors at opposite corners with no size difference stretch the group over its whole
        // parent.
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        for (int s = 0; s < SkillSystem_Manager::kSlots; ++s)
            m->skillBtnClassArr[static_cast<std::size_t>(s)] = BuildButton(group, s);
    }
    return m;
}
