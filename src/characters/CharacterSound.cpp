/*
 * Guards a sound request, then passes the whole array to the sound system.
 */
#include "characters/CharacterSound.h"

#include "services/SoundSystem_Manager.h"

void PlayCharacterSfx(const std::vector<SoundType>& sounds) {
    if (sounds.empty() || !SoundSystem_Manager::Instance) return;
    SoundSystem_Manager::Instance->PlaySFX_Func(sounds);
}
