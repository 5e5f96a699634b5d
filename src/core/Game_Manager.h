// The entry of the game: the start-up sequence that starts every manager in a fixed order, the
// game state, and the two entries that switch between the lobby and a battle. Its object also
// hosts the routines of plain records that are not scene objects.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class BattleStartDirection_Script;
class Battle_Manager;
class Button;
class DataBase_Manager;
class Enviroment_Manager;
class Lobby_Manager;
class SceneObject;
class TutorialSystem_Manager;
class ObjectPool_Manager;
class Player_Data;
class SaveSystem_Manager;
class SkillSystem_Manager;
class SmoothFollow_Script;
class SoundSystem_Manager;
class Image;
class Text;
class TranslationSystem_Manager;
struct ContentData;

class Game_Manager : public Cloneable<Game_Manager> {
public:
    static Game_Manager* Instance;
    ~Game_Manager() override {
        if (Instance == this) Instance = nullptr;
    }

    // Authored references, set by the scene builder; every one is required (CheckWiring_Func).
    TranslationSystem_Manager* translationSystem = nullptr;
    SaveSystem_Manager* saveSystemManager = nullptr;
    DataBase_Manager* databaseClass = nullptr;
    ObjectPool_Manager* objectPoolManager = nullptr;
    Player_Data* playerDataClass = nullptr;
    BattleStartDirection_Script* directionClass = nullptr;  // the switch between lobby and battle
    Lobby_Manager* lobbyClass = nullptr;
    TutorialSystem_Manager* tutorialManager = nullptr;
    SceneObject* canvasObj = nullptr;  // its texts that name a caption are filled in the run's language
    Battle_Manager* battleClass = nullptr;
    SkillSystem_Manager* skillSystemManager = nullptr;
    Enviroment_Manager* enviromentClass = nullptr;
    SmoothFollow_Script* cameraClass = nullptr;  // disabled until start-up enables it
    SoundSystem_Manager* soundManager = nullptr;
    Button* loadingBtn = nullptr;
    Text* loadingText = nullptr;
    Text* loadingTitle = nullptr;  // the game's name over its art
    Image* loadingBar = nullptr;   // fills as the start-up's steps are done
    float loadingProgress = 0;     // 0..1
    const ContentData* content = nullptr;  // what the catalogue is built from
    std::string languageOverride;          // "ko", "en" or "" (the device decides)

    // A game manager that only hosts routines (a test field) runs no start-up.
    bool isRoutineHostOnly = false;

    GameState gameState = GameState::None;
    bool loadingFailed = false;  // the catalogue refused the content; start-up stopped

    // The stage a battle entry asked the battle manager for (1 = the first stage).
    BattleType enteredBattleType = BattleType::None;
    std::int32_t enteredStage = -1;
    // Told first thing on every battle entry (a recorder takes the battle's starting point here).
    std::function<void(BattleType type, std::int32_t stageID_Next)> onBattleEnter;

    // The first required reference that is not set, as "Game_Manager.<field> is not set";
    // empty when the wiring is whole. The scene builder checks it once before starting the game.
    std::string CheckWiring_Func() const;

    void Awake() override;  // starts Init_Cor
    Routine Init_Cor();
    void BattleEnter_Func(BattleType battleType, std::int32_t stageID_Next);
    void LobbyEnter_Func();
    // The player chose a language in the settings: saved for the next start and shown at once on
    // every text of the run (captions, the catalogue's names, texts with figures).
    void SetLanguage_Func(std::int32_t languageID);

private:
    void InitMain_Func();
    // The language the player chose in an earlier run, unless the command line names one.
    void ApplySavedLanguage_Func();
    void Relocalize_Func();
    Routine CatalogueInit_Cor();
    void SetLoadingProgress(float progress);
    Routine Loading_Cor();
    void AlphaOn_Func();
    void AlphaOff_Func();
};
