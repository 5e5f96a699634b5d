// The result panel: reveals the battle's reward cards one by one, then offers two buttons
// (back to the lobby, and the next stage after a victory or a retry after a defeat).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "data/Store_Data.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class Battle_Manager;
class Image;
class SceneObject;
class Text;

class Result_Script : public Cloneable<Result_Script> {
public:
    static Result_Script* Instance;
    ~Result_Script() override {
        if (Instance == this) Instance = nullptr;
    }
    static constexpr int kCards = 4;
    static constexpr float kCardPop = 0.12f;  // the reveal's punch, a share of the card's size

    Battle_Manager* battleManager = nullptr;
    Text* titleText = nullptr;
    Text* btnText_Left = nullptr;
    Text* btnText_Right = nullptr;
    SceneObject* cardGroupTrf = nullptr;  // its first four children are the cards
    std::array<SceneObject*, kCards> rewardObjArr{};
    std::array<Image*, kCards> resultRewardBGImageArr{};
    std::array<Image*, kCards> resultRewardImageArr{};
    std::array<Text*, kCards> resultRewardTextArr{};
    std::array<std::string, 3> resultRewardBGSpriteArr;  // gold, food, all others
    bool isVictory = false;
    BattleType battleType = BattleType::None;
    bool isRevealing = false;  // cards are still being shown

    void Init_Func(Battle_Manager* battleManaer);
    void Active_Func(BattleType type, bool victory, const std::vector<Reward_Data>& rewards);
    void OnButton_Func(bool isLeft);
    void Deactive_Func();

private:
    Routine RewardEffect_Cor(std::vector<Reward_Data> rewards);
    void FillCard(int index, const Reward_Data& reward);
};
