// Counts the time played into the statistics: the real time the game runs in the foreground,
// pauses included, written every half minute and as soon as the game goes to the background. A
// desktop window closed mid-way loses what the last half minute held.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"

class PlayTime_Script : public Cloneable<PlayTime_Script> {
public:
    static constexpr std::int64_t kWriteEveryUs = 30'000'000;

    void Update() override;

private:
    void Write();
    std::int64_t unwrittenUs_ = 0;
};
