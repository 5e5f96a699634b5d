// The collecting rule of the skills' collectors: a volume tagged "Character" that starts touching
// an open collector brings its character, if it fights on the wanted side. No duplicate check and
// no test of isAlive: what the skill does with the list decides that.
#pragma once
#include "data/Enums.h"

class Character_Script;
class TriggerVolume;

// The character behind `other`, or null when it is not a character of `side`.
Character_Script* CollectCharacter_Func(TriggerVolume* other, GroupType side);
