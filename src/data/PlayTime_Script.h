// Counts the time played into the statistics: the real time the game runs in the foreground,
// pauses included, written every half minute and as soon as the game goes to the background, but
// never in the middle of a battle. A desktop window closed mid-way loses what was not written.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"

class PlayTime_Script : public Cloneable<PlayTime_Script> {
public:
    static PlayTime_Script* Instance;
    static constexpr std::int64_t kWriteEveryUs = 30'000'000;
    ~PlayTime_Script() override;

    void Awake() override;
    void Update() override;
    // A battle's writes are its outcome's one commit: from its entry the time is only counted,
    // and the outcome writes it (WriteOwed inside the outcome's group).
    void HoldWrites() { held_ = true; }
    void WriteOwed();

private:
    void Write();
    std::int64_t unwrittenUs_ = 0;
    bool held_ = false;
};
