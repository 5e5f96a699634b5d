#include "scene/BattlefieldBuilder.h"

#include "battle/BattleSpeed_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/ChickenHouse_Script.h"
#include "battle/Result_Script.h"
#include "characters/Player_Script.h"
#include "data/ContentData.h"
#include "data/Player_Data.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"
#include "platform/ui.h"
#include "scene/CharacterTemplates.h"
#include "scene/HeroTemplate.h"
#include "scene/TemplateRegistry.h"

namespace {

constexpr Color kDarkBrown{0.169f, 0.106f, 0.071f, 1};  // #2b1b12, the art's outline colour

RectTransform* AddRect(SceneObject* o, Vector2 at, Vector2 size) {
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return r;
}

Text* AddText(SceneObject* parent, const char* name, Vector2 at, Vector2 size, int fontSize) {
    SceneObject* o = parent->CreateChild(name);
    AddRect(o, at, size);
    Text* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    return t;
}

// The enemy building: a character that stands still at the right end of the field.
ChickenHouse_Script* BuildHouse(SceneObject* field, const HouseTemplate_Data& d, const TemplateRegistry& built,
                                Color barColor) {
    SceneObject* root = field->CreateChild("ChickenHouse");
    root->SetActive(false);
    root->SetTag("Character");
    root->transform().SetPosition(d.position);
    SphereTrigger* volume = root->AddComponent<SphereTrigger>();
    volume->radius = d.triggerRadius;
    Animator* animator = root->AddComponent<Animator>();
    CharacterBody body = BuildCharacterBody(root, d.unitSprite, {6, 6}, 0, d.shadowSize, 6.3f);
    body.bg->sprite = "hp_bg_enemy";  // the monsters' bar; a building needs no marker under it
    body.gauge->color = barColor;
    SpriteRenderer* image = body.image;
    SpriteRenderer* shadow = body.shadow;
    SpriteRenderer* gauge = body.gauge;
    SpriteRenderer* bg = body.bg;
    SceneObject* hpGroup = body.hpGroup;
    hpGroup->transform().SetLocalScale({4, 1.4f, 1});  // a wide bar over the building

    ChickenHouse_Script* h = root->AddComponent<ChickenHouse_Script>();
    h->unitID = -1;
    h->charNameArr = TextsRef(&d.charNameArr);
    h->charDescArr = TextsRef(&d.charDescArr);
    h->sphereCol = volume;
    h->animator = animator;
    h->figures() = d;
    h->healthPoint_Recent = d.healthPoint_Max;
    h->moveSpeed = 0;  // the building never walks
    h->groupType = GroupType::Enemy;
    h->unitRend = image;
    h->unitRendPos_Init = image->transform().localPosition();
    h->shadowRend = shadow;
    h->hpRend = gauge;
    h->hpRendBG = bg;
    h->hpRend_Group = &hpGroup->transform();
    h->hpTrf = &gauge->transform();
    h->hpTrfBG = &bg->transform();
    h->unitSprite = d.unitSprite;
    h->effectData_Die.effectObj = d.effectData_Die.empty() ? nullptr : built.Find(d.effectData_Die);
    h->effectData_Die.effectTrf = &body.body->transform();
    h->sfxArr_Hitted = d.sfxArr_Hitted;
    root->SetActive(true);
    return h;
}

// Result panel: title, two buttons with their labels, and four cards ("Title" text, "Mask" with
// the picture as its first child).
Result_Script* BuildResultPanel(SceneObject* canvas) {
    SceneObject* panel = canvas->CreateChild("ResultPanel");
    panel->SetActive(false);  // shown by the result only
    AddRect(panel, {0, 0}, {1500, 860});
    panel->AddComponent<Image>()->sprite = "panel_bg";
    Result_Script* r = panel->AddComponent<Result_Script>();
    r->titleText = AddText(panel, "Title", {0, 330}, {1300, 130}, 80);
    r->titleText->minFontSize = 64;
    r->titleText->color = {1, 0.86f, 0.29f, 1};  // yellow with the dark outline of a title
    r->titleText->outline = 5;
    SceneObject* cards = panel->CreateChild("CardGroup");
    AddRect(cards, {0, 20}, {1360, 420});
    for (int i = 0; i < Result_Script::kCards; ++i) {
        SceneObject* card = cards->CreateChild("Card" + std::to_string(i));
        AddRect(card, {-510.f + 340.f * static_cast<float>(i), 0}, {300, 400});
        card->AddComponent<Image>()->sprite = "card_front";
        SceneObject* mask = card->CreateChild("Mask");
        AddRect(mask, {0, 40}, {240, 240});
        SceneObject* picture = mask->CreateChild("Picture");
        AddRect(picture, {0, 0}, {200, 200});
        picture->AddComponent<Image>();
        Text* caption = AddText(card, "Title", {0, -140}, {270, 96}, 36);
        caption->minFontSize = 30;
        caption->color = kDarkBrown;  // on the cream card
    }
    r->cardGroupTrf = cards;
    r->resultRewardBGSpriteArr = {"card_bg_gold", "card_bg_food", "card_bg_special"};
    auto button = [&](const char* name, Vector2 at, bool left) {
        SceneObject* o = panel->CreateChild(name);
        AddRect(o, at, {420, 130});
        o->AddComponent<Image>()->sprite = "btn_round";
        Button* b = o->AddComponent<Button>();
        b->onClick.push_back([r, left] { r->OnButton_Func(left); });
        Text* label = AddText(o, "Label", {0, 0}, {380, 100}, 52);
        label->minFontSize = 36;
        label->color = kDarkBrown;  // on the button's yellow
        return label;
    };
    r->btnText_Left = button("LeftButton", {-300, -330}, true);
    r->btnText_Right = button("RightButton", {300, -330}, false);
    return r;
}

}  // namespace

Battlefield BuildBattlefield(SceneObject* managers, SceneObject* canvas, const ContentData& content, Player_Data* profile,
                             std::function<void(const TemplateRegistry&)>& onTemplatesBuilt) {
    const Tuning_Data& t = content.tuning;
    Battlefield out;
    // The camera sees about 19 x 11 units of the field; the camera follow moves it along.
    SceneObject* cameraObject = Engine::Current().scene().Create("Main Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 5.4f;
    cameraObject->transform().SetPosition({9.6f, 4.2f, -10});
    out.camera = camera;

    out.field = Engine::Current().scene().Create("Battlefield");
    SceneObject* field = out.field;
    SceneObject* allies = field->CreateChild("SpawnTrf_Ally");
    SceneObject* enemies = field->CreateChild("SpawnTrf_Enemy");

    SceneObject* bmObject = managers->CreateChild("Battle_Manager");
    Battle_Manager* bm = bmObject->AddComponent<Battle_Manager>();
    bm->spawnTrf_Ally = allies;
    bm->spawnTrf_Enemy = enemies;
    bm->spawnPos_Ally = t.spawnPos_Ally;
    bm->spawnPos_Enemy = t.spawnPos_Enemy;
    bm->spawnPosX_Range = t.spawnPosX_Range;
    bm->spawnPosY_Min = t.spawnPosY_Min;
    bm->spawnPosY_Max = t.spawnPosY_Max;
    bm->spawnJumpPower_Min = t.spawnJumpPower_Min;
    bm->spawnJumpPower_Max = t.spawnJumpPower_Max;
    bm->spawnDelay = t.spawnDelay;
    bm->jumpTime_Relative = t.jumpTime_Relative;
    bm->isTestSpawnAlly = t.isTestSpawnAlly;
    bm->b_min_setting = t.b_min_setting;
    bm->MidBossStage = t.MidBossStage;
    bm->BossStage = t.BossStage;
    bm->MosterUnit_TestFlag = t.MosterUnit_TestFlag;
    bm->MonsterUnit_TestActive = t.MonsterUnit_TestActive;
    bm->chickenHouseSpriteArr = content.house.chickenHouseSpriteArr;
    out.battle = bm;

    // Battle screen: the frame, the clock of a special battle and the armed-drink icons.
    SceneObject* ui = canvas->CreateChild("BattleUI");
    ui->SetActive(false);  // the battle entry shows it
    RectTransform* frame = ui->AddComponent<RectTransform>();
    frame->anchorMin = {0, 0};
    frame->anchorMax = {1, 1};
    frame->sizeDelta = {0, 600};
    bm->battleUITrf = frame;
    // The clock of a special battle sits on a dark backing, clear of the sky's stars.
    SceneObject* timerBack = ui->CreateChild("BattleTimerBack");
    AddRect(timerBack, {0, 470}, {330, 104});
    timerBack->AddComponent<Image>()->sprite = "hud_backing";
    timerBack->SetActive(false);
    bm->battleTimer = AddText(ui, "BattleTimer", {0, 470}, {300, 90}, 64);
    bm->battleTimer->text = "00 : 00";
    bm->battleTimer->color = {0.99f, 0.96f, 0.91f, 1};
    bm->battleTimer->outline = 3;
    // Widgets at the screen's corners are anchored there, so they keep their distance to the
    // edges when a wide phone widens the canvas; all stay 40 px clear of them.
    const char* drinkIcons[4] = {"drink_gold", "drink_mana", "drink_health", "drink_critical"};
    for (int d = 0; d < 4; ++d) {
        SceneObject* icon = ui->CreateChild(std::string("Drink_") + std::to_string(d));
        RectTransform* r = AddRect(icon, {100.f + 90.f * static_cast<float>(d), -90}, {80, 80});
        r->anchorMin = r->anchorMax = {0, 1};
        icon->AddComponent<Image>()->sprite = drinkIcons[d];
        icon->SetActive(false);
        bm->drinkObjArr[static_cast<std::size_t>(d)] = icon;
    }
    // Move buttons at the bottom left (press walks, release stops), below the walking lane, and
    // the pause button at the top right.
    auto screenButton = [&](const char* name, const char* sprite, Vector2 anchor, Vector2 at, Vector2 size) {
        SceneObject* o = ui->CreateChild(name);
        RectTransform* r = AddRect(o, at, size);
        r->anchorMin = r->anchorMax = anchor;
        o->AddComponent<Image>()->sprite = sprite;
        return o->AddComponent<Button>();
    };
    Button* left = screenButton("MoveLeft", "btn_move_left", {0, 0}, {125, 125}, {170, 170});
    left->onPress.push_back([bm] { bm->OnMoveLeft_Func(); });
    left->onRelease.push_back([bm] { bm->OnMoveOver_Func(); });
    Button* right = screenButton("MoveRight", "btn_move_right", {0, 0}, {325, 125}, {170, 170});
    right->onPress.push_back([bm] { bm->OnMoveRight_Func(); });
    right->onRelease.push_back([bm] { bm->OnMoveOver_Func(); });
    Button* pause = screenButton("Pause", "btn_pause", {1, 1}, {-105, -105}, {130, 130});
    pause->pauseControl = true;
    pause->onClick.push_back([bm] { bm->Pause_Func(); });
    // Beside the pause button, the same height; its label says the speed it plays at.
    Button* speedButton = screenButton("Speed", "btn_round", {1, 1}, {-285, -105}, {170, 130});
    BattleSpeed_Script* speed = speedButton->gameObject()->AddComponent<BattleSpeed_Script>();
    speed->label = AddText(speedButton->gameObject(), "Label", {0, 0}, {150, 110}, 60);
    speed->label->color = {0.36f, 0.2f, 0.06f};  // the dark brown of the button's rim, readable on its yellow
    speedButton->onClick.push_back([speed] { speed->OnButton_Func(); });
    bm->resultClass = BuildResultPanel(canvas);
    // Leaving the game (another app, the home button) pauses a battle like the pause button.
    Engine::Current().device().onFocusChanged = [bm](bool lost) {
        if (lost && bm->battleState() == BattleState::Play && Time::timeScale() != 0) bm->Pause_Func();
    };

    const HouseTemplate_Data* house = &content.house;
    const Color houseBar = content.tuning.enemyBarColor;
    onTemplatesBuilt = [bm, field, house, profile, houseBar](const TemplateRegistry& built) {
        Player_Script* hero = InstantiateHero(built, field);
        bm->playerClass = hero;
        if (hero && profile) profile->heroClass = hero;
        bm->chickenHouseClass = BuildHouse(field, *house, built, houseBar);
    };
    return out;
}
