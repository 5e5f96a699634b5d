#include "scene/GameScene.h"

#include "battle/ObjectPool_Manager.h"
#include "core/Game_Manager.h"
#include "data/ContentLoader.h"
#include "data/PlayerWealth_Script.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "data/SaveWarning_Script.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scene/BattlefieldBuilder.h"
#include "scene/SceneryBuilder.h"
#include "scene/TemplateRegistry.h"
#include "services/SoundSystem_Manager.h"
#include "skills/SkillSystemBuilder.h"

namespace {

Text* AddText(SceneObject* parent, const char* name, Vector2 at, int fontSize) {
    SceneObject* o = parent->CreateChild(name);
    RectTransform* r = o->AddComponent<RectTransform>();
    r->anchoredPosition = at;
    r->sizeDelta = {800, 120};
    Text* t = o->AddComponent<Text>();
    t->fontSize = fontSize;
    return t;
}

}  // namespace

bool GameScene::Build(Engine& engine, const GameSetup& setup, std::string& error) {
    std::string dir = setup.contentDir.empty() ? DefaultContentDir() : setup.contentDir;
    if (!LoadContent(dir, content_, error)) return false;
    translation_.SetCaptions(content_.captions);

    Scene& scene = engine.scene();
    // Managers first, inactive until wired; the game manager last, since creating it starts the game.
    SceneObject* managers = scene.Create("Managers");
    saveSystem = managers->CreateChild("SaveSystem_Manager")->AddComponent<SaveSystem_Manager>();
    saveSystem->store = setup.store;
    saveSystem->isDeleteAll = content_.tuning.isDeleteAll;
    saveSystem->isTestInit = content_.tuning.isTestInit;

    ObjectPool_Manager* pool = managers->CreateChild("ObjectPool_Manager")->AddComponent<ObjectPool_Manager>();
    pool->defaultAmount = content_.tuning.defaultAmount;

    player = managers->CreateChild("Player_Data")->AddComponent<Player_Data>();
    player->isTest_Wealth = content_.tuning.isTest_Wealth;
    player->isTest_Stage = content_.tuning.isTest_Stage;
    player->isTest_StageOnly = content_.tuning.isTest_StageOnly;
    player->Test_stageID_Normal = content_.tuning.Test_stageID_Normal;
    player->Test_stageID_Special = content_.tuning.Test_stageID_Special;
    player->isTest_Inventory = content_.tuning.isTest_Inventory;

    // Canvas: the loading screen and the wealth display.
    SceneObject* canvas = scene.Create("Canvas");
    canvas->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
    SceneObject* loading = canvas->CreateChild("Loading");
    RectTransform* lr = loading->AddComponent<RectTransform>();
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    lr->sizeDelta = {0, 0};
    loading->AddComponent<Image>()->color = Color::Black();
    loadingBtn = loading->AddComponent<Button>();
    loadingBtn->interactable = false;
    SceneObject* loadingObj = loading;
    loadingBtn->onClick.push_back([loadingObj] { loadingObj->SetActive(false); });
    loadingText = AddText(loading, "LoadingText", {0, -380}, 56);

    SceneObject* wealth = canvas->CreateChild("Wealth");
    wealth->AddComponent<RectTransform>()->anchoredPosition = {700, 480};
    PlayerWealth_Script* w = wealth->AddComponent<PlayerWealth_Script>();
    w->goldText = AddText(wealth, "GoldText", {-150, 0}, 40);
    w->mineralText = AddText(wealth, "MineralText", {150, 0}, 40);
    player->playerWealthClass = w;

    std::function<void(const TemplateRegistry&)> placeCharacters;
    Battlefield field = BuildBattlefield(managers, canvas, content_, player, placeCharacters);
    Scenery scenery = BuildScenery(managers, content_.scenery, field.camera);
    placeCharacters = FollowHeroWhenPlaced(scenery.follow, field.battle, std::move(placeCharacters));
    InstallGameTemplates(*pool, dir, std::move(placeCharacters));
    SkillSystem_Manager* skills = BuildSkillSystem(managers, canvas->FindChild("BattleUI"), content_.skills.size());
    SoundSystem_Manager* sound = managers->CreateChild("SoundSystem_Manager")->AddComponent<SoundSystem_Manager>();

    loading->SetAsLastSibling();  // the loading screen covers every other widget

    // A save that cannot be written is said on top of everything, loading screen included.
    SceneObject* warning = canvas->CreateChild("SaveWarning");
    RectTransform* wr = warning->AddComponent<RectTransform>();
    // Left of the pause button, which stays in sight and in reach.
    wr->anchoredPosition = {-110, 480};
    wr->sizeDelta = {1660, 90};
    warning->AddComponent<Image>()->color = Color{0.45f, 0.05f, 0.05f, 0.92f};
    Text* warningText = AddText(warning, "Text", {0, 0}, 30);
    warningText->gameObject()->GetComponent<RectTransform>()->sizeDelta = {1620, 80};
    warning->SetActive(false);
    SaveWarning_Script* sw = managers->CreateChild("SaveWarning")->AddComponent<SaveWarning_Script>();
    sw->store = setup.store;
    sw->panel = warning;
    sw->text = warningText;

    SceneObject* gm = scene.Create("Game_Manager");
    gm->SetActive(false);
    game = gm->AddComponent<Game_Manager>();
    game->translationSystem = &translation_;
    game->saveSystemManager = saveSystem;
    game->databaseClass = &database_;
    game->objectPoolManager = pool;
    game->playerDataClass = player;
    game->directionClass = field.opening;
    game->battleClass = field.battle;
    game->enviromentClass = scenery.manager;
    game->cameraClass = scenery.follow;
    game->skillSystemManager = skills;
    game->soundManager = sound;
    game->loadingBtn = loadingBtn;
    game->loadingText = loadingText;
    game->content = &content_;
    game->languageOverride = setup.lang;
    gm->SetActive(true);
    return !game->loadingFailed;
}
