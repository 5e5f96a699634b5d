// Every key of a saved profile with its kind and the values the game itself can produce: one
// table, read by the export and the import (and by anything else that must tell a sound profile
// from a damaged one). The ids in the key templates come from the catalogue's counts, so a
// profile is checked against the content it will be played with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ContentData;


// The layout of the store. Version 1 carried no version key; from version 2 "Save_Version"
// holds it. A store of an older version is brought up to this one when it is opened.
inline constexpr std::int32_t kSaveVersion = 2;
inline constexpr const char* kSaveVersionKey = "Save_Version";

// The battle speed the player chose (1 or 2); absent until the button is first pressed.
inline constexpr const char* kBattleSpeedKey = "Player_BattleSpeed";

// The settings panel's choices, each absent until the player first changes it. The volumes are
// the last level above 0 (1..100); whether it is heard is the music or sound switch
// ("Player_BGM", "Player_SFX"), so a switch turned on again restores the level it had.
inline constexpr const char* kMusicVolumeKey = "Player_MusicVolume";
inline constexpr const char* kEffectVolumeKey = "Player_EffectVolume";
inline constexpr const char* kLanguageKey = "Player_Language";          // 0 Korean, 1 English
inline constexpr const char* kTextSizeKey = "Player_TextSize";          // 0 normal, 1 large
inline constexpr const char* kReducedMotionKey = "Player_ReducedMotion";  // flag: less shake and flashing

struct ProfileKey {
    enum class Kind { Integer, Flag };
    std::string key;
    Kind kind = Kind::Integer;
    std::int32_t lo = 0, hi = 0;  // integers only
    bool required = true;         // every profile the game writes holds it
    std::int32_t grade = -1;      // skill choices: the grade whose skills (2g, 2g + 1) it may hold
};

// The figures of the content the table depends on.
struct ProfileShape {
    std::int32_t units = 0;
    std::int32_t skills = 0;
    std::int32_t drinks = 0;
    std::int32_t foods = 0;
    std::vector<std::int32_t> trophyLimits;  // per trophy kind, 0 = no limit
    static ProfileShape Of(const ContentData& content);
};

// The keys in a fixed order (the order of the profile's loaders). The profile flag and the
// version key are not among them: they describe the store, not the player.
std::vector<ProfileKey> ProfileKeyTable(const ProfileShape& shape);

// Keys with a stage number in them (the records): prefix + stage + suffix, all integers.
struct ProfileKeyPattern {
    std::string prefix, suffix;
    std::int32_t idLo = 1, idHi = 1, lo = 0, hi = 0;
};
const std::vector<ProfileKeyPattern>& ProfileKeyPatterns();
// The prefix every pattern key begins with, to find them in a store.
inline constexpr const char* kPatternKeysPrefix = "Record_";

// The entry of `key`: from the table, or made from the pattern it fits (its stage written the
// way the game writes it); false when neither.
bool FindProfileKey(const std::vector<ProfileKey>& table, std::string_view key, ProfileKey& out);

// "" when `value` is one the game can produce for `k`, else why not (for messages).
std::string CheckProfileValue(const ProfileKey& k, std::int64_t value);
