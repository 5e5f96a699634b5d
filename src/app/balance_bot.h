// The spending half of the balance bot: what a sensible player does in the lobby between two
// battles, through the profile's own operations (each saves at once, as the rooms' would).
#pragma once
#include <cstdint>

class Player_Data;

// Fills the party with the strongest owned kinds, chooses and levels skills, feeds the party
// with the foods held, levels whichever of the hero and the party gains most per gold while the
// gold lasts, and arms every drink held.
void SpendLikeAPlayer(Player_Data& profile);

// Gold price of the next level of a unit kind (999: the hero) at its current level.
std::int32_t NextLevelCost(const Player_Data& profile, std::int32_t unitID);
