// The user-interface captions: one text array per caption, element 0 Korean, element 1 English.
// The list is written once: X(Property, textArray). The property is what the game asks the
// translation tables for; the text array's name is the key in content/data/captions.json.
#pragma once
#include "data/Texts.h"

// Each line hands one caption to the macro passed as X, so a single list can produce declarations,
// lookups or loading code that cannot drift apart. Both names are spelled out because one does not
// always follow from the other: Feed pairs with feedArr, but GoldDesc_0 with goldDesc_0. To add a
// caption, add one line. Every line but the last must end in a backslash with nothing after it,
// and a // comment inside the list would swallow the entries that follow, since lines are joined
// before comments are removed.
#define COOPRAID_CAPTIONS(X)                                                  \
    X(LoadingArr, loadingArr)                                                 \
    X(PressToStartArr, pressToStartArr)                                       \
    X(Feed, feedArr)                                                          \
    X(Back, backArr)                                                          \
    X(Upgrade, upgradeArr)                                                    \
    X(PreparingRaid, preparingRaidArr)                                        \
    X(ChickenRestaurant, chickenRestaurantArr)                                \
    X(ChickenRestaurantArr2, chickenRestaurantArr2)                           \
    X(ChickenRestaurantDestroyed, chickenRestaurantDestroyedArr)              \
    X(YouAreFried, youAreFriedArr)                                            \
    X(Ok, okArr)                                                              \
    X(Retry, retryArr)                                                        \
    X(Raid, raidArr)                                                          \
    X(Pause, pauseArr)                                                        \
    X(War, warArr)                                                            \
    X(Fried, friedArr)                                                        \
    X(Bgm, bgmArr)                                                            \
    X(Sfx, sfxArr)                                                            \
    X(Gold, goldArr)                                                          \
    X(GoldDesc_0, goldDesc_0)                                                 \
    X(GoldDesc_1, goldDesc_1)                                                 \
    X(GoldDesc_2, goldDesc_2)                                                 \
    X(GoldDesc_3, goldDesc_3)                                                 \
    X(Mineral, mineralArr)                                                    \
    X(FoodBox, foodBoxArr)                                                    \
    X(Food, foodArr)                                                          \
    X(LuxuryFoodBox, luxuryFoodBoxArr)                                        \
    X(LuxuryFood, luxuryFoodArr)                                              \
    X(TrophyFishing, trophyFishingArr)                                        \
    X(TrophyFishDesc, trophyFishDescArr)                                      \
    X(TabBtnName1, tabBtnName1)                                               \
    X(TabBtnName2, tabBtnName2)                                               \
    X(TabBtnName3, tabBtnName3)                                               \
    X(StoreRoom_Ask, storeRoom_Ask)                                           \
    X(GachaBox, gachaBox)                                                     \
    X(TrophyName, trophyName)                                                 \
    X(trophyRoomNumDesc, trophyRoomNumDescArr)                                \
    X(FeedingRoom_Food0NeedText, feedingRoom_Food0NeedText)                   \
    X(FeedingRoom_Food1NeedText, feedingRoom_Food1NeedText)                   \
    X(FeedingRoom_Food2NeedText, feedingRoom_Food2NeedText)                   \
    X(FeedingRoom_Food3NeedText, feedingRoom_Food3NeedText)                   \
    X(FeedingRoom_Food4NeedText, feedingRoom_Food4NeedText)                   \
    X(FeedingRoom_FoodBtnText, feedingRoom_FoodBtnText)                       \
    X(StatAttack, statAttackArr)                                      \
    X(StatAttackRate, statAttackRateArr)                              \
    X(StatSpawnLimit, statSpawnLimitArr)                              \
    X(StatHealth, statHealthArr)                                      \
    X(StatCritical, statCriticalArr)                                  \
    X(StatSpawnInterval, statSpawnIntervalArr)                        \
    X(Party_Title, partyTitleArr)                                     \
    X(Party_Slots, partySlotsArr)                                     \
    X(Party_DragHint, partyDragHintArr)                               \
    X(Feeding_Pantry, feedingPantryArr)                               \
    X(Feeding_LevelUpCost, feedingLevelUpCostArr)                           \
    X(Feeding_HeroNote, feedingHeroNoteArr)                     \
    X(Hero_Title, heroTitleArr)                                       \
    X(Hero_SkillHint, heroSkillHintArr)                               \
    X(Hero_SkillCost, heroSkillCostArr)                               \
    X(Level_Up_Banner, levelUpBannerArr)                              \
    X(Grade_Common, gradeCommonArr)                                   \
    X(Grade_Rare, gradeRareArr)                                       \
    X(Grade_Legend, gradeLegendArr)                                   \
    X(Store_Title, storeTitleArr)                                     \
    X(Store_Odds, storeOddsArr)                                       \
    X(Store_OddsTrophy, storeOddsTrophyArr)                           \
    X(Store_Buy, storeBuyArr)                                         \
    X(Store_Done, storeDoneArr)                                       \
    X(Lobby_Raid, lobbyRaidArr)                                               \
    X(Lobby_Party, lobbyPartyArr)                                             \
    X(Lobby_Hero, lobbyHeroArr)                                               \
    X(Lobby_Store, lobbyStoreArr)                                             \
    X(Lobby_Trophy, lobbyTrophyArr)                                           \
    X(Lobby_Quest, lobbyQuestArr)                                             \
    X(StageSelect_Start, stageStartArr)                                       \
    X(StageSelect_Drinks, stageDrinksArr)                                     \
    X(StageSelect_Normal, stageNormalArr)                                     \
    X(StageSelect_Special, stageSpecialArr)                                   \
    X(QuestRoom_Title, questTitleArr)                                         \
    X(QuestRoom_Desc, questDescArr)                                           \
    X(QuestRoom_Reward, questRewardArr)                                       \
    X(Pause_Credits, creditsArr)                                              \
    X(Pause_CreditsText, creditsTextArr)                                      \
    X(GameTitle, gameTitleArr)                                                \
    X(StageNumber, stageNumberArr)                                            \
    X(NormalBattle, normalBattleArr)                                          \
    X(SpecialBattle, specialBattleArr)                                        \
    X(HintWalk, hintWalkArr)                                                  \
    X(HintFight, hintFightArr)                                                \
    X(HintSkill, hintSkillArr)                                                \
    X(RecordBest, recordBestArr)                                              \
    X(RecordKills, recordKillsArr)                                            \
    X(RecordNone, recordNoneArr)                                              \
    X(Lobby_Stats, lobbyStatsArr)                                             \
    X(Stat_Title, statTitleArr)                                               \
    X(Stat_Battles, statBattlesArr)                                           \
    X(Stat_Victories, statVictoriesArr)                                       \
    X(Stat_Kills, statKillsArr)                                               \
    X(Stat_Gold, statGoldArr)                                                 \
    X(Stat_Minerals, statMineralsArr)                                         \
    X(Stat_Time, statTimeArr) \
    X(Settings_Title, settingsTitleArr) \
    X(Lobby_Settings, lobbySettingsArr) \
    X(Settings_Music, settingsMusicArr) \
    X(Settings_Effects, settingsEffectsArr) \
    X(Settings_Language, settingsLanguageArr) \
    X(Settings_Korean, settingsKoreanArr) \
    X(Settings_English, settingsEnglishArr) \
    X(Settings_TextSize, settingsTextSizeArr) \
    X(Settings_TextNormal, settingsTextNormalArr) \
    X(Settings_TextLarge, settingsTextLargeArr) \
    X(Settings_ReducedMotion, settingsReducedMotionArr) \
    X(Settings_Export, settingsExportArr) \
    X(Settings_Import, settingsImportArr) \
    X(Settings_Exported, settingsExportedArr) \
    X(Settings_ExportFailed, settingsExportFailedArr) \
    X(Settings_Imported, settingsImportedArr) \
    X(Settings_ImportRefused, settingsImportRefusedArr) \
    X(Settings_NoExport, settingsNoExportArr) \
    X(Pause_Settings, pauseSettingsArr)

// Holds one Texts member per entry of the list, in the list's order, so a new caption gets its
// storage without an edit here. The text array names become member names: they must be valid
// identifiers, and using one twice stops the build. Renaming one means changing its key in the
// content too, and its entry in COOPRAID_FORMAT_CAPTIONS if it has one, because that list repeats
// the array names.
struct CaptionTable {
// Turns an entry into a member declaration and drops the property name, which storage has no use
// for. The macro lives only for the expansion below and is undefined right after, so the name does
// not leak into files that include this header.
#define COOPRAID_CAPTION_FIELD(property, array) Texts array;
    // Expands to one declaration per entry: X(LoadingArr, loadingArr) becomes "Texts loadingArr;"
    // and X(Feed, feedArr) becomes "Texts feedArr;". The semicolon comes from the field macro, so
    // none is needed here.
    COOPRAID_CAPTIONS(COOPRAID_CAPTION_FIELD)
#undef COOPRAID_CAPTION_FIELD
};

// Captions that are format texts: each takes one whole number for "{0}" (the store's trophy boxes,
// the battle screen's stage).
#define COOPRAID_FORMAT_CAPTIONS(X) X(trophyFishingArr) X(trophyFishDescArr) X(storeOddsTrophyArr) X(stageNumberArr)
