/*
 * Adds the reading aids to the existing "BattleUI" object and hands their pointers to one
 * BattleHud_Script, which is returned. The battlefield must be built first, since the timer
 * backing and the play buttons are looked up by name. The skill button array is read once here, so
 * a button assigned later gets neither a place in the row nor a SkillLook. A second call would add
 * a second set of widgets.
 */
#include "scene/BattleHudBuilder.h"

#include <string>

#include "battle/BattleHud_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/CameraFeel_Script.h"
#include "battle/SmoothFollow_Script.h"
#include "characters/Player_Script.h"
#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"

namespace {

constexpr Color kCream{0.992f, 0.965f, 0.91f, 1};  // #fdf6e8

RectTransform* AddRect(SceneObject* o, Vector2 at, Vector2 size) {
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return r;
}

// Anchors on the parent's opposite corners with a zero sizeDelta make the rectangle exactly the
// parent's size, whatever that is.
RectTransform* FillParent(SceneObject* o) {
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    return r;
}

Text* AddText(SceneObject* parent, const char* name, Vector2 at, Vector2 size, int fontSize, float outline) {
    SceneObject* o = parent->CreateChild(name);
    AddRect(o, at, size);
    Text* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = kCream;
    t->outline = outline;
    return t;
}

}  // namespace

BattleHud_Script* BuildBattleHud(SceneObject* canvas, Battle_Manager* battle, Camera* camera, SmoothFollow_Script* follow,
                                 SkillSystem_Manager* skills) {
    SceneObject* ui = canvas ? canvas->FindChild("BattleUI") : nullptr;
    // Checked before anything is created, so a null return leaves the canvas unchanged.
    if (!ui || !battle) return nullptr;
    BattleHud_Script* hud = ui->AddComponent<BattleHud_Script>();
    hud->battle = battle;
    hud->camera = camera;

    // The stage and the battle's kind, under the drink icons at the top left.
    SceneObject* stage = ui->CreateChild("StagePanel");
    // Measured from the top left corner to the panel's centre: 290 - 250 leaves 40 px at the left,
    // and 168 - 38 puts its top edge 130 px down, where the 80 px drink icons centred at 90 end.
    AddRect(stage, {290, -168}, {500, 76})->anchorMin = {0, 1};
    stage->GetComponent<RectTransform>()->anchorMax = {0, 1};
    stage->AddComponent<Image>()->sprite = "hud_backing";
    hud->stageText = AddText(stage, "Label", {0, 0}, {470, 70}, 38, 0);
    hud->stageText->minFontSize = 30;
    hud->stagePanel = stage;
    stage->SetActive(false);

    hud->timerBack = ui->FindChild("BattleTimerBack");

    // The first battle's hint: the three things a new player needs, until the tutorials come.
    SceneObject* hint = ui->CreateChild("Hint");
    AddRect(hint, {0, 200}, {1160, 230});
    hint->AddComponent<Image>()->sprite = "hud_backing";
    const char* lines[3] = {"Walk", "Fight", "Skill"};
    for (int i = 0; i < 3; ++i) {
        Text* t = AddText(hint, lines[i], {0, 70.f - 70.f * static_cast<float>(i)}, {1100, 66}, 40, 0);
        t->minFontSize = 32;
        hud->hintLines[static_cast<std::size_t>(i)] = t;
    }
    hint->SetActive(false);
    hud->hint = hint;

    // Damage numbers ride over the field, under every button.
    SceneObject* numbers = ui->CreateChild("DamageNumbers");
    FillParent(numbers);
    // All number texts are made up front and start inactive; numbers holds them by index.
    for (int i = 0; i < BattleHud_Script::kNumbers; ++i) {
        Text* t = AddText(numbers, "Number", {0, 0}, {240, 90}, 40, 3);
        t->minFontSize = 40;
        t->gameObject()->SetActive(false);
        hud->numbers[static_cast<std::size_t>(i)] = t;
    }
    // The layer was created after the battlefield's buttons, so it has to move ahead of them in
    // sibling order to lie beneath.
    numbers->SetAsFirstSibling();
    hud->numberLayer = numbers;

    // Skill buttons keep their distance to the right edge of a widened canvas, and dim when they
    // cannot be used.
    if (SceneObject* group = ui->FindChild("SkillBtnGroup")) {
        if (RectTransform* r = group->GetComponent<RectTransform>()) {
            // With anchors and pivot all on the right edge's middle, the group follows that edge
            // as the canvas widens. Its fixed 1920 x 1080 size lets the positions below be counted
            // from the reference canvas's centre.
            r->anchorMin = r->anchorMax = r->pivot = {1, 0.5f};
            r->sizeDelta = {1920, 1080};
        }
    }
    if (skills) {
        for (std::size_t slot = 0; slot < skills->skillBtnClassArr.size(); ++slot) {
            SkillBtn_Script* b = skills->skillBtnClassArr[slot];
            // An empty slot still counts in the position formula, so it leaves a gap in the row.
            if (!b) continue;
            // One row along the bottom, below the walking lane: the first grade's skill in the
            // corner, 40 px in from the edges, the others 30 px apart toward the middle.
            if (RectTransform* r = b->gameObject()->GetComponent<RectTransform>()) {
                const float size = slot == 0 ? 170.f : 150.f;
                // Slot 0 ends at 835 + 85 = 920, 40 short of the edge at 960, and starts at 750.
                // Slot 1 ends at 645 + 75 = 720, 30 px away; each further slot moves 180 left, its
                // 150 width plus 30. The unsigned slot - 1 is evaluated only for slot 1 and up.
                const float x = slot == 0 ? 835.f : 645.f - 180.f * static_cast<float>(slot - 1);
                // Adding half the size puts every button's bottom at -500, though their centres
                // differ: -415 for slot 0, -425 for the others.
                r->anchoredPosition = {x, -540.f + 40.f + size * 0.5f};
                r->sizeDelta = {size, size};
                // Children do not stretch with the button, so they are resized too: in slot 0 the
                // "Icon" child becomes 136 px and the others 170.
                for (int c = 0; c < b->gameObject()->childCount(); ++c)
                    if (RectTransform* cr = b->gameObject()->GetChild(c)->GetComponent<RectTransform>())
                        cr->sizeDelta = cr->gameObject()->name() == "Icon" ? Vector2{size * 0.8f, size * 0.8f} : Vector2{size, size};
            }
            BattleHud_Script::SkillLook look;
            look.face = b->gameObject()->GetComponent<Image>();
            look.icon = b->skillIcon;
            // Reads both flags at each call, so the answer stays current; the button must outlive
            // the HUD that keeps this function.
            look.usable = [b] { return b->isActive && b->isSkillOn; };
            hud->skillLooks.push_back(std::move(look));
        }
    }

    for (const char* name : {"MoveLeft", "MoveRight", "Pause"})
        if (SceneObject* o = ui->FindChild(name)) hud->playLooks.push_back(o->GetComponent<Image>());


    // The camera feel needs both objects; without either, the rest of the HUD is still built and
    // returned.
    if (camera && follow) {
        CameraFeel_Script* feel = camera->gameObject()->AddComponent<CameraFeel_Script>();
        feel->battle = battle;
        feel->follow = follow;
        hud->cameraFeel = feel;
    }
    return hud;
}
