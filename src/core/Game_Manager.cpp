#include "core/Game_Manager.h"

#include "battle/ObjectPool_Manager.h"
#include "battle/BattleStartDirection_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/Enviroment_Manager.h"
#include "battle/SmoothFollow_Script.h"
#include "core/TranslationSystem_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "lobby/Lobby_Manager.h"
#include "services/TutorialSystem_Manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/SoundSystem_Manager.h"
#include "skills/SkillSystem_Manager.h"

Game_Manager* Game_Manager::Instance = nullptr;

void Game_Manager::Awake() { StartRoutine("Init_Cor", Init_Cor()); }

void Game_Manager::InitMain_Func() {
    Instance = this;
    Device& device = Engine::Current().device();
    device.sleepTimeout = -1;  // never dim while the game runs
    device.SetResolution(1920, 1080, true);
}

Routine Game_Manager::Init_Cor() {
    InitMain_Func();
    if (translationSystem) translationSystem->Init_Func(Engine::Current().device().systemLanguage, languageOverride);
    if (translationSystem) translationSystem->Localize_Func(canvasObj);
    if (loadingText && translationSystem) loadingText->text = translationSystem->LoadingArr();

    if (saveSystemManager) co_await saveSystemManager->Init_Cor();
    co_await CatalogueInit_Cor();
    if (loadingFailed) co_return;
    // The pool builds the samples and registers them in the catalogue; the profile rewrites them.
    if (objectPoolManager) co_await objectPoolManager->Init_Cor();
    if (playerDataClass) co_await playerDataClass->Init_Cor();
    if (lobbyClass) co_await lobbyClass->Init_Cor();
    if (directionClass) co_await directionClass->Init_Cor();
    if (battleClass) co_await battleClass->Init_Cor();
    if (skillSystemManager) co_await skillSystemManager->Init_Cor();
    if (enviromentClass) co_await enviromentClass->Init_Cor();
    if (soundManager) co_await soundManager->Init_Cor();
    if (tutorialManager) co_await tutorialManager->Init_Cor();
    if (cameraClass) {
        cameraClass->SetEnabled(true);
        cameraClass->Init_Func();
    }

    co_await Loading_Cor();
    LobbyEnter_Func();
}

Routine Game_Manager::CatalogueInit_Cor() {
    if (databaseClass && content && !databaseClass->Load(*content)) {
        loadingFailed = true;
        Engine::Current().device().Quit();
    }
    co_return;
}

Routine Game_Manager::Loading_Cor() {
    if (loadingText && translationSystem) loadingText->text = translationSystem->PressToStartArr();
    AlphaOn_Func();
    if (loadingBtn) loadingBtn->interactable = true;
    co_return;
}

void Game_Manager::AlphaOn_Func() {
    if (!loadingText) return;
    Text* text = loadingText;
    TweenAlpha([text] { return text->color; }, [text](Color c) { text->color = c; }, 0.f, 0.5f, text->gameObject())
        .OnComplete([this] { AlphaOff_Func(); });
}

void Game_Manager::AlphaOff_Func() {
    if (!loadingText) return;
    Text* text = loadingText;
    TweenAlpha([text] { return text->color; }, [text](Color c) { text->color = c; }, 1.f, 0.5f, text->gameObject())
        .OnComplete([this] { AlphaOn_Func(); });
}

void Game_Manager::BattleEnter_Func(BattleType battleType, std::int32_t stageID_Next) {
    gameState = GameState::Battle;
    if (stageID_Next == -1) {
        Player_Data* p = playerDataClass;
        stageID_Next = !p ? -1
                       : battleType == BattleType::Special ? p->stageID_Special()
                       : battleType == BattleType::Normal  ? p->stageID_Normal()
                                                           : -1;
    }
    // Progress counts cleared stages: progress p plays stage p + 1.
    enteredBattleType = battleType;
    enteredStage = stageID_Next + 1;
    if (battleClass) battleClass->BattleEnter_Func(battleType, enteredStage);
    if (directionClass) directionClass->EnterUI_Func(GameState::Battle);
    if (enviromentClass) enviromentClass->OnSky_Func(battleType);
}

void Game_Manager::LobbyEnter_Func() {
    gameState = GameState::Lobby;
    if (lobbyClass) lobbyClass->Enter_Func(LobbyState::MainLobby, -1);
    if (directionClass) directionClass->EnterUI_Func(GameState::Lobby);
}
