/*
 * Prints the gold and minerals held and moves the display between its lobby and battle parents; a
 * text or parent left unset is skipped.
 */
#include "data/PlayerWealth_Script.h"

#include "platform/scene_object.h"
#include "platform/text_format.h"
#include "platform/ui.h"

void PlayerWealth_Script::PrintWealth_Func(WealthType wealthType, int value) {
    Text* target = wealthType == WealthType::Gold ? goldText : wealthType == WealthType::Mineral ? mineralText : nullptr;
    // A wealth type other than Gold or Mineral has no target and changes nothing.
    if (target) target->text = FormatInt(value, "N0");
}

void PlayerWealth_Script::Active_Func() { gameObject()->SetActive(true); }
void PlayerWealth_Script::Deactive_Func() { gameObject()->SetActive(false); }
void PlayerWealth_Script::OnLobby_Func() {
    if (lobbyParent) gameObject()->SetParent(lobbyParent);
}
void PlayerWealth_Script::OnBattle_Func() {
    if (battleParent) gameObject()->SetParent(battleParent);
}
