// The battle's speed button: x1 or x2, remembered in the store and kept through the pause, the
// result panel and the next battles. At x2 the back end runs two game frames of the usual length
// for each frame it shows (Device::framesPerShown), never one longer frame, so a battle at x2 is
// the same battle as at x1. Only the battle runs fast: its opening and play, not the pause (its
// clock stands still anyway), the result panel or the rooms between battles.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"

class Text;

class BattleSpeed_Script : public Cloneable<BattleSpeed_Script> {
public:
    static constexpr std::int32_t kSpeeds = 2;  // x1, x2
    Text* label = nullptr;                      // "x1" / "x2"

    void Start() override;
    void Update() override;
    void OnDisable() override;  // the battle screen put away: back to x1 for the rest of the game
    void OnButton_Func();  // x1 -> x2 -> x1, saved at once
    std::int32_t speed() const { return speed_; }

private:
    void Show();
    std::int32_t speed_ = 1;
};
