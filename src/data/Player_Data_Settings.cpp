// The settings panel's choices in the profile: the two volumes behind the music and sound
// switches, the language, the text size and the reduced motion. Absent keys are the defaults of
// a profile that never opened the panel, so a save of any earlier version reads unchanged.
#include <algorithm>

#include "data/Player_Data.h"
#include "data/ProfileKeys.h"
#include "data/SaveSystem_Manager.h"
#include "platform/ui.h"

void Player_Data::SetBgmOn_Func(bool on) {
    isBgmOn = on;
    Save().SaveData_Func(SaveType::Player_BGM, on);
}

void Player_Data::SetSfxOn_Func(bool on) {
    isSfxOn = on;
    Save().SaveData_Func(SaveType::Player_SFX, on);
}

void Player_Data::SetMusicVolume_Func(std::int32_t level) {
    level = std::clamp(level, 0, kMaxVolume);
    if (level > 0) {
        musicVolume = level;
        Save().SaveData_Func(std::string_view(kMusicVolumeKey), level);
    }
    if ((level > 0) != isBgmOn) SetBgmOn_Func(level > 0);
}

void Player_Data::SetEffectVolume_Func(std::int32_t level) {
    level = std::clamp(level, 0, kMaxVolume);
    if (level > 0) {
        effectVolume = level;
        Save().SaveData_Func(std::string_view(kEffectVolumeKey), level);
    }
    if ((level > 0) != isSfxOn) SetSfxOn_Func(level > 0);
}

void Player_Data::SetLanguageChoice_Func(std::int32_t languageID) {
    languageChoice = std::clamp(languageID, 0, 1);
    Save().SaveData_Func(std::string_view(kLanguageKey), languageChoice);
}

void Player_Data::SetLargeText_Func(bool large) {
    isLargeText = large;
    Text::sizeScale = large ? kLargeTextScale : 1.f;
    Save().SaveData_Func(std::string_view(kTextSizeKey), large ? 1 : 0);
}

void Player_Data::SetReducedMotion_Func(bool reduced) {
    isReducedMotion = reduced;
    Save().SaveData_Func(std::string_view(kReducedMotionKey), reduced);
}

void Player_Data::LoadSettings_Func() {
    SaveSystem_Manager& s = Save();
    auto held = [&](const char* key) { return s.store && s.store->HasKey(key); };
    musicVolume = held(kMusicVolumeKey) ? s.LoadCheckedInt_Func(kMusicVolumeKey, 1, kMaxVolume, kMaxVolume) : kMaxVolume;
    effectVolume = held(kEffectVolumeKey) ? s.LoadCheckedInt_Func(kEffectVolumeKey, 1, kMaxVolume, kMaxVolume) : kMaxVolume;
    languageChoice = held(kLanguageKey) ? s.LoadCheckedInt_Func(kLanguageKey, 0, 1, 0) : -1;
    isLargeText = held(kTextSizeKey) && s.LoadCheckedInt_Func(kTextSizeKey, 0, 1, 0) == 1;
    isReducedMotion = held(kReducedMotionKey) && s.LoadCheckedBool_Func(kReducedMotionKey, false);
    Text::sizeScale = isLargeText ? kLargeTextScale : 1.f;
}
