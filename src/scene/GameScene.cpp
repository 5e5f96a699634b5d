/*
 * Puts the whole game together and sets it going. Build loads the content first, because managers
 * and widgets take their numbers from it, then creates managers, screens and templates, and last
 * hands every part to Game_Manager. That manager is created switched off, has its references
 * checked and is only then activated. Sibling order on the canvas decides what covers what, so the
 * order of the building steps matters there as well. The game keeps pointers to members of
 * GameScene, which therefore must stay in place for as long as the game runs.
 */
#include "scene/GameScene.h"

#include "battle/BattleHud_Script.h"
#include "characters/ObjectPool_Manager.h"
#include "core/Game_Manager.h"
#include "data/ContentLoader.h"
#include "data/PlayTime_Script.h"
#include "data/PlayerWealth_Script.h"
#include "data/ProfileKeys.h"
#include "lobby/Settings_Script.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "data/SaveWarning_Script.h"
#include "platform/engine.h"
#include "platform/render/pointer_router.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "scene/BattleHudBuilder.h"
#include "scene/BattlefieldBuilder.h"
#include "scene/ContentCheck.h"
#include "scene/SceneryBuilder.h"
#include "scene/TemplateRegistry.h"
#include "services/SoundSystem_Manager.h"
#include "services/TutorialSystem_Manager.h"
#include "platform/animator.h"
#include "scene/LobbyBuilder.h"
#include "scene/ScreenBuilder.h"
#include "scene/TutorialBuilder.h"
#include "skills/SkillSystemBuilder.h"
#include "skills/SkillTemplates.h"

namespace {

// Gives each text a box of 800 by 120; a caller that needs another size changes it afterwards, as
// the save warning does.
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
    // Every authored file is read and checked here: a broken one stops start-up with one line.
    if (!LoadContent(dir, content_, error)) return false;
    if (!LoadAuthoredFiles(dir, animators_, error)) return false;
    translation_.SetCaptions(content_.captions);

    Scene& scene = engine.scene();
    // Managers first, inactive until wired; the game manager last, since creating it starts the game.
    SceneObject* managers = scene.Create("Managers");
    saveSystem = managers->CreateChild("SaveSystem_Manager")->AddComponent<SaveSystem_Manager>();
    // The save system, the pointer router and the save warning all get this same store, so they
    // work on one set of data.
    saveSystem->store = setup.store;
    // The pointer, installed before the game, writes each tap's consequences in one commit.
    if (SceneObject* events = scene.Find("EventSystem"))
        if (PointerRouter* router = events->GetComponent<PointerRouter>()) router->store = setup.store;
    saveSystem->isDeleteAll = content_.tuning.isDeleteAll;
    saveSystem->isTestInit = content_.tuning.isTestInit;

    ObjectPool_Manager* pool = managers->CreateChild("ObjectPool_Manager")->AddComponent<ObjectPool_Manager>();
    pool->defaultAmount = content_.tuning.defaultAmount;

    player = managers->CreateChild("Player_Data")->AddComponent<Player_Data>();
    managers->CreateChild("PlayTime")->AddComponent<PlayTime_Script>();
    player->createSkillCopies = CreateSkillCopies_Func;
    // The test switches are copied once here; changing the tuning later does not reach the player.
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
    // Anchors at opposite corners with no extra size stretch the screen over the whole canvas,
    // whatever its measure.
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    lr->sizeDelta = {0, 0};
    loading->AddComponent<Image>()->color = Color::Black();
    loadingBtn = loading->AddComponent<Button>();
    // A tap hides the loading screen, so the button is off while the start-up runs; the game gets
    // it through loadingBtn.
    loadingBtn->interactable = false;
    SceneObject* loadingObj = loading;
    // The pointer is captured by value because the handler outlives this call and its locals.
    loadingBtn->onClick.push_back([loadingObj] { loadingObj->SetActive(false); });
    loadingText = AddText(loading, "LoadingText", {0, -410}, 56);
    // The game's name over its art, and a bar that fills while the start-up runs.
    auto picture = [&](const char* name, const char* sprite, Vector2 at, Vector2 size) {
        SceneObject* o = loading->CreateChild(name);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        Image* img = o->AddComponent<Image>();
        img->sprite = sprite;
        return img;
    };
    picture("House", "house_normal", {330, 20}, {520, 520});
    picture("Hero", "hero_leo", {-280, -60}, {360, 360});
    Text* title = AddText(loading, "Title", {0, 350}, 120);
    title->color = {1, 0.86f, 0.29f, 1};
    title->outline = 6;
    picture("ProgressBack", "hp_bg", {0, -320}, {900, 56});
    // Created after its background so that it lies on top. 880 by 40 within 900 by 56 leaves a rim
    // of 10 at the ends and 8 above and below.
    Image* bar = picture("Progress", "hp_gauge", {0, -320}, {880, 40});
    bar->color = {0.97f, 0.78f, 0.23f, 1};
    // The bar keeps its full size and only the filled part grows: a fillAmount of 0.5 shows 440 of
    // the 880.
    bar->fill = Image::Fill::Horizontal;
    bar->fillAmount = 0;

    // Screens from content/screens/; their texts name captions, filled once the language is known.
    ScreenRules rules;
    rules.captionExists = [](std::string_view key) { return TranslationSystem_Manager::IsCaptionKey(key); };
    // The screens get a library of their own, read from the same folder; the character templates
    // use animators_. This one ends with the call.
    AnimatorLibrary screenClips;
    if (!screenClips.Load(dir + "/animators", error)) return false;
    std::function<void(const TemplateRegistry&)> placeCharacters;
    // Also fills placeCharacters, the callback that is wrapped and passed on below.
    Battlefield field = BuildBattlefield(managers, canvas, content_, player, placeCharacters);
    LobbyParts lobby;
    if (!BuildLobby(managers, canvas, dir, rules, screenClips, player, field.battle, lobby, error)) return false;
    // Needs both the settings screen, which BuildLobby has just made, and the loaded content,
    // whose shape decides the table.
    lobby.settings->profileTable = ProfileKeyTable(ProfileShape::Of(content_));
    Scenery scenery = BuildScenery(managers, content_.scenery, field.camera);
    // The callback is moved in and comes back wrapped, so that the camera's follow takes part when
    // the hero is placed. This must happen before InstallGameTemplates, which moves the callback
    // away; after that the variable must not be called.
    placeCharacters = FollowHeroWhenPlaced(scenery.follow, field.battle, std::move(placeCharacters));
    InstallGameTemplates(*pool, animators_, std::move(placeCharacters));
    // Finds "BattleUI" by name, so the step that creates it has to come earlier.
    SkillSystem_Manager* skills = BuildSkillSystem(managers, canvas->FindChild("BattleUI"), content_.skills.size());
    // The HUD builder may return null; the colours are then left out and the build goes on.
    if (BattleHud_Script* hud = BuildBattleHud(canvas, field.battle, scenery.camera, scenery.follow, skills))
    {
        hud->heroBarColor = content_.tuning.heroBarColor;
        hud->numberColor = content_.tuning.numberColor;
        hud->criticalNumberColor = content_.tuning.criticalNumberColor;
        hud->allyHurtNumberColor = content_.tuning.allyHurtNumberColor;
    }
    SoundSystem_Manager* sound = managers->CreateChild("SoundSystem_Manager")->AddComponent<SoundSystem_Manager>();
    TutorialSystem_Manager* tutorials = managers->CreateChild("TutorialSystem_Manager")->AddComponent<TutorialSystem_Manager>();
    if (!BuildTutorials(canvas, tutorials, dir, rules, error)) return false;  // over every other widget

    // Belongs after the tutorials and before the warning: a child created later lands behind it in
    // the list and so is drawn over it.
    loading->SetAsLastSibling();  // the loading screen covers every other widget

    // A save that cannot be written is said on top of everything, loading screen included.
    SceneObject* warning = canvas->CreateChild("SaveWarning");
    RectTransform* wr = warning->AddComponent<RectTransform>();
    // Left of the pause button, which stays in sight and in reach.
    wr->anchoredPosition = {-110, 480};
    // Around x = -110 this width runs from -940 to 720, which leaves the right 240 of the 1920
    // canvas free.
    wr->sizeDelta = {1660, 90};
    warning->AddComponent<Image>()->color = Color{0.45f, 0.05f, 0.05f, 0.92f};
    Text* warningText = AddText(warning, "Text", {0, 0}, 30);
    // Replaces the usual 800 by 120 box, which is too narrow and too tall for the panel; a margin
    // of 20 remains at the sides and 5 above and below.
    warningText->gameObject()->GetComponent<RectTransform>()->sizeDelta = {1620, 80};
    warning->SetActive(false);
    // The script sits under the managers and not on the panel, so hiding the panel does not switch
    // off the script that holds it.
    SaveWarning_Script* sw = managers->CreateChild("SaveWarning")->AddComponent<SaveWarning_Script>();
    sw->store = setup.store;
    sw->panel = warning;
    sw->text = warningText;

    SceneObject* gm = scene.Create("Game_Manager");
    // Switched off before the component is added, so that Game_Manager cannot start while its
    // references are still empty.
    gm->SetActive(false);
    game = gm->AddComponent<Game_Manager>();
    game->translationSystem = &translation_;
    game->saveSystemManager = saveSystem;
    game->databaseClass = &database_;
    game->objectPoolManager = pool;
    game->playerDataClass = player;
    game->directionClass = lobby.direction;
    game->battleClass = field.battle;
    game->enviromentClass = scenery.manager;
    game->cameraClass = scenery.follow;
    game->skillSystemManager = skills;
    game->soundManager = sound;
    game->loadingBtn = loadingBtn;
    game->loadingText = loadingText;
    game->loadingTitle = title;
    game->loadingBar = bar;
    // The game gets the address of the member, not a copy, so both see the same content.
    game->content = &content_;
    game->languageOverride = setup.lang;
    game->lobbyClass = lobby.manager;
    game->tutorialManager = tutorials;
    game->canvasObj = canvas;
    // Checked once here: the game's code relies on every reference from now on.
    error = game->CheckWiring_Func();
    // An empty text means that every checked reference is there. Otherwise the manager stays
    // inactive and the game does not start.
    if (!error.empty()) return false;
    gm->SetActive(true);
    // Read after the activation, so that a failure raised while the manager starts is returned to
    // the caller as well.
    return !game->loadingFailed;
}
