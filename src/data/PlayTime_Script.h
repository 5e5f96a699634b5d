// Counts the time played into the statistics: the real time the game runs in the foreground,
// pauses included. It is written with each battle's outcome (in its one commit), on each return
// to the lobby and as soon as the game goes to the background (where a phone may end it unasked);
// never on its own in the middle of play, so a steady frame allocates nothing. A desktop window
// closed mid-way loses what was not written yet.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"

class PlayTime_Script : public Cloneable<PlayTime_Script> {
public:
    static PlayTime_Script* Instance;
    ~PlayTime_Script() override;

    void Awake() override;
    void Update() override;
    // From a battle's entry the time is only counted, even in the background: the battle's
    // writes are its outcome's one commit, which writes it (WriteOwed inside the outcome's group).
    void HoldWrites() { held_ = true; }
    // Writes what is owed (at the outcome) and allows the background's write again.
    void WriteOwed();
    // On entering the lobby: writes what is owed, except on the start-up's own entry (a start
    // alone changes nothing in the save but its repairs).
    void AtLobby() {
        if (seenLobby_) Write();
        seenLobby_ = true;
        held_ = false;
    }

private:
    void Write();
    std::int64_t unwrittenUs_ = 0;
    bool held_ = true;  // until the first lobby: the start-up's own commits come first
    bool seenLobby_ = false;
};
