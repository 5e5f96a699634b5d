/*
 * Shows the outcome of a battle and grants nothing itself. Init_Func must run first: it looks up
 * the parts of the four cards, which the later methods reach by index. Active_Func then stores the
 * outcome and starts a routine that fills, shows and pops the cards in turn. The stored isVictory
 * picks the title, the right button's label, the gold caption and where that button leads. A
 * button press calls the battle manager and then closes the panel.
 */
#include "battle/Result_Script.h"

#include "services/TutorialSystem_Manager.h"

#include "battle/Battle_Manager.h"
#include "characters/Player_Script.h"
#include "core/TranslationSystem_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/SoundSystem_Manager.h"

Result_Script* Result_Script::Instance = nullptr;

namespace {
// The language ID is used as an index without a check, so each array passed here needs an entry
// for the current language.
const std::string& Pick(TextsRef texts) { return texts[DataBase_Manager::LanguageID()]; }
}  // namespace

// Stores the card parts by child order, so card i, its background, picture and caption share one
// index. A part that is not found stays null, and the later methods test for that. The panel ends
// up hidden until Active_Func.
void Result_Script::Init_Func(Battle_Manager* battleManaer) {
    Instance = this;
    battleManager = battleManaer;
    transform().SetLocalPosition({});
    if (RectTransform* r = gameObject()->GetComponent<RectTransform>()) r->anchoredPosition = {};
    for (int i = 0; i < kCards; ++i) {
        SceneObject* card = cardGroupTrf ? cardGroupTrf->GetChild(i) : nullptr;
        rewardObjArr[static_cast<std::size_t>(i)] = card;
        if (!card) continue;
        resultRewardBGImageArr[static_cast<std::size_t>(i)] = card->GetComponent<Image>();
        SceneObject* title = card->FindChild("Title");
        resultRewardTextArr[static_cast<std::size_t>(i)] = title ? title->GetComponent<Text>() : nullptr;
        SceneObject* mask = card->FindChild("Mask");
        SceneObject* picture = mask ? mask->GetChild(0) : nullptr;
        resultRewardImageArr[static_cast<std::size_t>(i)] = picture ? picture->GetComponent<Image>() : nullptr;
        card->SetActive(false);
    }
    gameObject()->SetActive(false);
}

// Clears what an earlier battle left before the new reveal: every card is hidden and back at full
// size, so that its punch starts from a scale of one. The outcome is stored before the routine
// starts because the routine reads isVictory.
void Result_Script::Active_Func(BattleType type, bool victory, const std::vector<Reward_Data>& rewards) {
    gameObject()->SetActive(true);
    for (SceneObject* card : rewardObjArr) {
        if (!card) continue;
        card->SetActive(false);
        card->transform().SetLocalScale({1, 1, 1});
    }
    battleType = type;
    isVictory = victory;
    StartRoutine("RewardEffect_Cor", RewardEffect_Cor(rewards));
}

// Takes the rewards by value: the routine goes on over many frames, when the caller's list may be
// gone. With three rewards the cards appear about 0, 0.5 and 1 second after the start, and
// isRevealing drops at about 1.5. With none it drops without a wait.
Routine Result_Script::RewardEffect_Cor(std::vector<Reward_Data> rewards) {
    isRevealing = true;
    const TranslationSystem_Manager* t = TranslationSystem_Manager::Instance;
    if (t) {
        if (titleText) titleText->text = isVictory ? t->ChickenRestaurantDestroyed() : t->YouAreFried();
        if (btnText_Left) btnText_Left->text = t->Ok();
        if (btnText_Right) btnText_Right->text = isVictory ? t->Raid() : t->Retry();
    }
    // More rewards than cards: every reward is still granted; only four can be shown.
    if (rewards.size() > kCards) LogWarning("Result panel: " + std::to_string(rewards.size()) + " rewards for 4 cards");
    for (std::size_t i = 0; i < rewards.size() && i < kCards; ++i) {
        SceneObject* card = rewardObjArr[i];
        if (!card) continue;
        // FillCard enlarges the picture for wealth and units only, so the scale is reset here or
        // another kind of reward would inherit it.
        if (Image* picture = resultRewardImageArr[i]) picture->transform().SetLocalScale({1, 1, 1});
        // The background for all other kinds goes in first; FillCard replaces it for gold and
        // food.
        if (Image* bg = resultRewardBGImageArr[i]) bg->sprite = resultRewardBGSpriteArr[2];
        FillCard(static_cast<int>(i), rewards[i]);
        card->SetActive(true);
        // A pop that stays inside the card's own room: 300 px cards sit 340 px apart, under the title.
        DOPunchScale(card->transform(), {kCardPop, kCardPop, 0}, 0.5f, 10, 1);
        if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlaySFX_Func(SoundType::SFX_UI_ItemAdded);
        co_await WaitSeconds(0.5f);
    }
    isRevealing = false;
    // Comes after the last card's wait, so the tutorial does not cover the reveal, and only while
    // the profile has not marked this tutorial as done.
    if (Player_Data::Instance && !Player_Data::Instance->isTutorial_BattleClear && TutorialSystem_Manager::Instance)
        TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::BattleClear, true);
}

// Collects a sprite and a caption by reward type and writes both at the end. An ID outside its
// table, or an unhandled type, leaves them empty, which also wipes what the card showed before.
// The database must exist by now.
void Result_Script::FillCard(int index, const Reward_Data& reward) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    const TranslationSystem_Manager* t = TranslationSystem_Manager::Instance;
    Image* picture = resultRewardImageArr[static_cast<std::size_t>(index)];
    Image* bg = resultRewardBGImageArr[static_cast<std::size_t>(index)];
    Text* caption = resultRewardTextArr[static_cast<std::size_t>(index)];
    std::string text;
    std::string sprite;
    // With 10 entries, IDs 0 to 9 pass while -1 and 10 fail.
    auto inRange = [](std::int32_t id, std::size_t n) { return id >= 0 && static_cast<std::size_t>(id) < n; };
    switch (reward.rewardType) {
    case RewardType::Wealth:
        sprite = db.wealthSpriteArr[reward.rewardID == ToValue(WealthType::Mineral) ? 1 : 0];
        if (picture) {
            picture->nativeSize = true;
            picture->transform().SetLocalScale({2, 2, 2});
        }
        if (reward.rewardID == ToValue(WealthType::Gold)) {
            std::string gold = t ? t->Gold() : "Gold";
            // The amount is printed as it came, not doubled here: with the fallback word, 50 gold
            // reads "Goldx2 50" after a victory and "Gold 50" after a defeat.
            text = gold + (isVictory ? "x2 " : " ") + std::to_string(reward.rewardAmount);
            if (bg) bg->sprite = resultRewardBGSpriteArr[0];
        } else {
            text = (t ? t->Mineral() : "Mineral") + " " + std::to_string(reward.rewardAmount);
        }
        break;
    case RewardType::Food:
        if (inRange(reward.rewardID, db.foodDataArr().size())) {
            const Food_Data& f = db.foodDataArr()[static_cast<std::size_t>(reward.rewardID)];
            sprite = std::string(f.foodSprite);
            text = PickText(f.nameArr, DataBase_Manager::LanguageID());
        }
        if (bg) bg->sprite = resultRewardBGSpriteArr[1];
        break;
    case RewardType::Unit:
        if (inRange(reward.rewardID, db.unitDataArr().size())) {
            const Unit_Data& u = db.unitDataArr()[static_cast<std::size_t>(reward.rewardID)];
            sprite = std::string(u.unitSprite);
            text = Pick(u.charNameArr);
            // Each unit's data carries its own portrait offset and scale.
            if (picture) {
                if (RectTransform* r = picture->gameObject()->GetComponent<RectTransform>()) r->anchoredPosition = u.cardPortraitPos;
                picture->transform().SetLocalScale({u.cardImageSize, u.cardImageSize, 1});
            }
        }
        break;
    case RewardType::Skill:
        if (inRange(reward.rewardID, db.skillDataArr().size())) {
            const Skill_Data& k = db.skillDataArr()[static_cast<std::size_t>(reward.rewardID)];
            sprite = std::string(k.skillSprite);
            text = Pick(k.skillNameArr);
        }
        break;
    case RewardType::Trophy:
        if (inRange(reward.rewardID, db.trophyDataArr().size())) {
            const Trophy_Data& k = db.trophyDataArr()[static_cast<std::size_t>(reward.rewardID)];
            sprite = std::string(k.trophySprite);
            text = Pick(k.nameArr);
        }
        break;
    case RewardType::FoodBoxLevel:
        sprite = db.gachaBoxSprite;
        text = t ? t->GachaBox() : "";
        break;
    default: break;
    }
    if (picture) picture->sprite = sprite;
    if (caption) caption->text = text;
}

// Without a battle manager a press does nothing and the panel stays open.
void Result_Script::OnButton_Func(bool isLeft) {
    if (!battleManager) return;
    if (isLeft)
        battleManager->ExitBattle_Func();
    else if (isVictory)
        battleManager->NextStage_Func();
    else
        battleManager->Retry_Func();
    Deactive_Func();
}

void Result_Script::Deactive_Func() {
    // Runs for all three choices, after the battle manager's own call.
    if (battleManager && battleManager->playerClass) battleManager->playerClass->LobbyEnter_Func();
    gameObject()->SetActive(false);
}
