/*
 * Brings the game up one manager at a time, then switches it between lobby and battle. Init_Cor
 * awaits each manager before starting the next, because later ones use what earlier ones prepared:
 * saved settings, then the catalogue, then the pool's samples, then the profile. A refused
 * catalogue ends the sequence there. Language changes come back through a listener that refreshes
 * the catalogue, the canvas and the loading screen.
 */
#include "core/Game_Manager.h"

#include <algorithm>

#include "characters/ObjectPool_Manager.h"
#include "battle/BattleStartDirection_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/Enviroment_Manager.h"
#include "battle/SmoothFollow_Script.h"
#include "core/TranslationSystem_Manager.h"
#include "data/PlayTime_Script.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileKeys.h"
#include "data/SaveSystem_Manager.h"
#include "platform/settings_store.h"
#include "lobby/Lobby_Manager.h"
#include "services/TutorialSystem_Manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/SoundSystem_Manager.h"
#include "skills/SkillSystem_Manager.h"

Game_Manager* Game_Manager::Instance = nullptr;

// Reports the first gap in the order of this table, not of the header. The loading bar and loading
// title are left out of the table, and the code that uses them tests for null instead. A new
// required reference needs an entry here, since start-up uses these pointers unchecked.
std::string Game_Manager::CheckWiring_Func() const {
    const std::pair<const void*, const char*> required[] = {
        {translationSystem, "translationSystem"}, {saveSystemManager, "saveSystemManager"},
        {databaseClass, "databaseClass"},         {objectPoolManager, "objectPoolManager"},
        {playerDataClass, "playerDataClass"},     {directionClass, "directionClass"},
        {battleClass, "battleClass"},             {skillSystemManager, "skillSystemManager"},
        {enviromentClass, "enviromentClass"},     {cameraClass, "cameraClass"},
        {soundManager, "soundManager"},           {loadingBtn, "loadingBtn"},
        {loadingText, "loadingText"},             {content, "content"},
        {lobbyClass, "lobbyClass"},               {tutorialManager, "tutorialManager"},
        {canvasObj, "canvasObj"},
    };
    for (const auto& [reference, name] : required)
        if (!reference) return std::string("Game_Manager.") + name + " is not set";
    return {};
}

void Game_Manager::Awake() {
    // A routine host only has to be reachable through Instance; it has none of the managers that
    // Init_Cor would call.
    if (isRoutineHostOnly) {
        Instance = this;
        return;
    }
    StartRoutine("Init_Cor", Init_Cor());
}

void Game_Manager::InitMain_Func() {
    Instance = this;
    Device& device = Engine::Current().device();
    device.sleepTimeout = -1;  // never dim while the game runs
    device.SetResolution(1920, 1080, true);
}

Routine Game_Manager::Init_Cor() {
    InitMain_Func();
    // The wiring was checked once when the scene was built; from here on it is whole.
    translationSystem->Init_Func(Engine::Current().device().systemLanguage, languageOverride);
    // First among the listeners: the catalogue's texts are right before any room reads them.
    translationSystem->onLanguageChanged.insert(translationSystem->onLanguageChanged.begin(),
                                                [this] { Relocalize_Func(); });
    // The canvas is first filled in the starting language, because the saved choice cannot be read
    // until the save system is ready.
    translationSystem->Localize_Func(canvasObj);
    loadingText->text = translationSystem->LoadingArr();
    if (loadingTitle) loadingTitle->text = translationSystem->GameTitle();

    // The bar moves by each step's rough share of the start-up's time (the pool takes most).
    co_await saveSystemManager->Init_Cor();
    // Needs the store that the step above prepares, and comes before the catalogue loads so that
    // the later steps start in the chosen language.
    ApplySavedLanguage_Func();
    SetLoadingProgress(0.1f);
    co_await CatalogueInit_Cor();
    // Asking the device to quit does not end this routine, and the steps below need a loaded
    // catalogue.
    if (loadingFailed) co_return;
    SetLoadingProgress(0.2f);
    // The pool builds the samples and registers them in the catalogue; the profile rewrites them.
    co_await objectPoolManager->Init_Cor();
    SetLoadingProgress(0.75f);
    co_await playerDataClass->Init_Cor();
    SetLoadingProgress(0.8f);
    co_await lobbyClass->Init_Cor();
    co_await directionClass->Init_Cor();
    co_await battleClass->Init_Cor();
    co_await skillSystemManager->Init_Cor();
    SetLoadingProgress(0.9f);
    co_await enviromentClass->Init_Cor();
    co_await soundManager->Init_Cor();
    co_await tutorialManager->Init_Cor();
    SetLoadingProgress(1);
    cameraClass->SetEnabled(true);
    cameraClass->Init_Func();

    // Only shows the press-to-start text and enables the button. It does not wait for the press,
    // so the lobby is entered directly afterwards.
    co_await Loading_Cor();
    LobbyEnter_Func();
}

// An override beats the saved choice, and without a saved key the present language stays. It sets
// the id directly and rewrites the canvas and loading texts itself, as the catalogue is not loaded
// yet at this point of the start-up.
void Game_Manager::ApplySavedLanguage_Func() {
    const SettingsStore* store = saveSystemManager->store;
    if (!languageOverride.empty() || !store || !store->HasKey(kLanguageKey)) return;
    // A value the panel never writes is left to the profile's loader to repair; the device decides.
    const int id = store->GetInt(kLanguageKey, -1);
    // With language 0 active, a saved 1 switches; a saved 0 has nothing to refresh; a saved 7, or
    // the -1 default, is ignored.
    if ((id != 0 && id != 1) || id == translationSystem->languageTypeID) return;
    translationSystem->languageTypeID = id;
    translationSystem->Localize_Func(canvasObj);
    loadingText->text = translationSystem->LoadingArr();
    if (loadingTitle) loadingTitle->text = translationSystem->GameTitle();
}

// The catalogue goes first so that texts built from its names are read in the new language. The
// loading button becomes interactable only when loading ends, so it tells which of the two loading
// texts belongs on the screen.
void Game_Manager::Relocalize_Func() {
    if (databaseClass) databaseClass->Relocalize_Func();
    translationSystem->Localize_Func(canvasObj);
    // The loading screen writes its own texts (the press-to-start one once loading is done).
    if (loadingText) loadingText->text = loadingBtn && loadingBtn->interactable ? translationSystem->PressToStartArr()
                                                                                 : translationSystem->LoadingArr();
    if (loadingTitle) loadingTitle->text = translationSystem->GameTitle();
}

// Ids other than 0 and 1 are dropped before anything is saved. The choice is stored first, then
// shown.
void Game_Manager::SetLanguage_Func(std::int32_t languageID) {
    if (languageID != 0 && languageID != 1) return;
    if (playerDataClass) playerDataClass->SetLanguageChoice_Func(languageID);
    translationSystem->ChangeLanguage_Func(languageID);
}

void Game_Manager::SetLoadingProgress(float progress) {
    loadingProgress = progress;
    if (loadingBar) loadingBar->fillAmount = progress;
}

Routine Game_Manager::CatalogueInit_Cor() {
    // A false result sets loadingFailed, the flag Init_Cor tests as soon as this routine returns.
    if (!databaseClass->Load(*content)) {
        loadingFailed = true;
        Engine::Current().device().Quit();
    }
    co_return;
}

Routine Game_Manager::Loading_Cor() {
    loadingText->text = translationSystem->PressToStartArr();
    AlphaOn_Func();
    loadingBtn->interactable = true;
    co_return;
}

// Fades the text to transparent in half a second, then calls AlphaOff_Func, which fades it back
// and calls this again. The pair keeps the prompt pulsing once a second for as long as loadingText
// is set.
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
    // The listener gets the stage number as it was passed in, so it may see -1 here, and gameState
    // has not yet changed.
    if (onBattleEnter) onBattleEnter(battleType, stageID_Next);
    // Nothing of the lobby stays open under a battle, whoever starts it.
    if (lobbyClass) lobbyClass->CloseRooms_Func();
    gameState = GameState::Battle;
    // -1 asks for the player's own progress in this kind of battle. A kind that is neither special
    // nor normal keeps -1.
    if (stageID_Next == -1) {
        const Player_Data& p = *playerDataClass;
        stageID_Next = battleType == BattleType::Special ? p.stageID_Special()
                       : battleType == BattleType::Normal ? p.stageID_Normal()
                                                          : -1;
    }
    // Progress counts cleared stages: progress p plays stage p + 1.
    enteredBattleType = battleType;
    // Progress 4 enters stage 5 and 0 enters stage 1, while an unresolved -1 becomes 0. The clamp
    // limits the progress, before the 1 is added.
    enteredStage = std::clamp(stageID_Next, -1, Player_Data::kMaxStage) + 1;
    battleClass->BattleEnter_Func(battleType, enteredStage);
    directionClass->EnterUI_Func(GameState::Battle);
    enviromentClass->OnSky_Func(battleType);
}

// The play-time record is told before the early return, so it also hears of a return on a routine
// host, where the lobby and direction managers are not set.
void Game_Manager::LobbyEnter_Func() {
    gameState = GameState::Lobby;
    if (PlayTime_Script::Instance) PlayTime_Script::Instance->AtLobby();
    if (isRoutineHostOnly) return;  // a test field has no lobby to return to
    lobbyClass->Enter_Func(LobbyState::MainLobby, -1);
    directionClass->EnterUI_Func(GameState::Lobby);
}
