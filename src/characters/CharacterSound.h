// Sound requests of characters and shells: one member of the array, picked at random, or
// nothing for an empty array or while the sound system is not there.
#pragma once
#include <vector>

#include "data/Enums.h"

void PlayCharacterSfx(const std::vector<SoundType>& sounds);
