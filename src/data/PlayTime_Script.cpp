#include "data/PlayTime_Script.h"

#include <algorithm>

#include "data/SaveSystem_Manager.h"
#include "data/StageRecords.h"
#include "platform/engine.h"

PlayTime_Script* PlayTime_Script::Instance = nullptr;

PlayTime_Script::~PlayTime_Script() {
    if (Instance == this) Instance = nullptr;
}

void PlayTime_Script::Awake() { Instance = this; }

void PlayTime_Script::WriteOwed() {
    held_ = false;
    Write();
}

void PlayTime_Script::Update() {
    Engine& e = Engine::Current();
    if (e.device().focusLost) {
        // Sent to the background, where a phone may end the game unasked: what is owed goes now.
        if (unwrittenUs_ >= 1'000'000 && !held_) Write();
        return;
    }
    // A stall (a debugger, a sleeping laptop) counts as one long frame at most.
    unwrittenUs_ += std::min(e.time().unscaledDeltaUs, TimeState::kMaxDeltaUs);
}


void PlayTime_Script::Write() {
    SaveSystem_Manager* save = SaveSystem_Manager::Instance;
    if (!save || !save->store) return;
    std::int32_t seconds = static_cast<std::int32_t>(unwrittenUs_ / 1'000'000);
    if (seconds <= 0) return;
    unwrittenUs_ -= static_cast<std::int64_t>(seconds) * 1'000'000;
    stage_records::AddPlayTime(*save, seconds);
}
