/*
 * Keeps the profile's figures, flags and texts as keyed values in a SettingsStore and reads them
 * back, repairing damaged ones in the checked loaders. At start, Init_Cor reads the profile flag
 * and opens one transaction, in which a continuing profile is migrated, or the store is wiped and
 * stamped for a new one. The loaders then work inside it until FinishLoad_Func or
 * FinishFirstRun_Func commits and drops it. Saves end in three writers, for int, float and text,
 * which share the store and profileReplaced checks.
 */
#include "data/SaveSystem_Manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <type_traits>
#include <variant>

#include "core/Vintrel_Library.h"
#include "data/ProfileKeys.h"
#include "platform/text_format.h"
#include "platform/log.h"

SaveSystem_Manager* SaveSystem_Manager::Instance = nullptr;

// The # operator turns each member name into its key text, so renaming a member cuts off values
// saved under the old name. Id templates come back unfilled; SetRename_Func builds those keys.
const char* ToName(SaveType type) {
    switch (type) {
#define CASE(m) \
    case SaveType::m: return #m;
        CASE(Wealth_Gold) CASE(Wealth_Mineral) CASE(Stage_Normal) CASE(Stage_Special)
        CASE(Party_Member_zzzSlotIDzzz_UnitID) CASE(Unit_zzzUnitIDzzz_Level) CASE(Hero_Level)
        CASE(Inventory_zzzFoodHaveIDzzz_FoodID) CASE(Inventory_zzzFoodHaveIDzzz_FoodCount)
        CASE(Trophy_zzzTrophyIDzzz_HaveNum) CASE(Skill_zzzSkillIDzzz_Level) CASE(Skill_zzzSlotIDzzz_SkillID)
        CASE(Drink_zzzDrinkIDzzz_HaveNum) CASE(Player_IsContinuePlayer) CASE(Player_zzzTutorialIDzzz_IsClear)
        CASE(Player_BGM) CASE(Player_SFX) CASE(Tutorial_FirstTutorial) CASE(Tutorial_ControlGuide)
        CASE(Tutorial_BattleClear) CASE(Tutorial_PartySetting) CASE(Tutorial_Feeding)
        CASE(Tutorial_SpecialBattle) CASE(Tutorial_Museum) CASE(Tutorial_Skill)
#undef CASE
    case SaveType::None: break;
    }
    return "None";
}

// The test wipes come before the flag is read, so a wiped store counts as a first run with nothing
// to copy aside. They also precede the loading transaction and are not part of its commit.
Routine SaveSystem_Manager::Init_Cor() {
    Instance = this;
    if (isTestInit) WipeAll();
    if (isDeleteAll) WipeAll();
    CheckContinuePlayer_Func();
    co_return;
}

void SaveSystem_Manager::WipeAll() {
    if (store) store->DeleteAll();
}

// The order matters: the flag is read, the old store is copied while its keys are still there, the
// transaction opens, and only then is anything wiped or migrated. Without a store the profile
// simply counts as new.
void SaveSystem_Manager::CheckContinuePlayer_Func() {
    isContinuePlayer = LoadDataBool_Func(SaveType::Player_IsContinuePlayer);
    if (!store) return;
    if (!isContinuePlayer && store->KeyCount() > 0) {
        // Whatever the flag holds, a store with keys in it was somebody's progress: keep a copy.
        std::string flag = "absent";
        if (const SettingsStore::Value* v = store->Find(ToName(SaveType::Player_IsContinuePlayer)))
            flag = std::visit([](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return "\"" + x.substr(0, 20) + "\"";
                else
                    return std::to_string(x);
            }, *v);
        std::filesystem::path copy = store->CopyAside("reset");
        if (!copy.empty())
            LogWarning("Settings store: the profile flag Player_IsContinuePlayer is " + flag +
                       ", not true: starting a new profile; the old store (" + std::to_string(store->KeyCount()) +
                       " keys) is copied to " + copy.string());
        else
            LogError("Settings store: the profile flag Player_IsContinuePlayer is " + flag +
                     ", not true, and the old store could not be copied aside; starting a new profile");
    }
    // Held open until the loaders are done; on a first run the flag goes in last.
    loading_ = std::make_unique<SettingsStore::Transaction>(*store);
    if (isContinuePlayer) {
        MigrateLayout_Func();
        return;
    }
    // The wipe is inside the open transaction and removes the profile flag too;
    // FinishFirstRun_Func puts it back after the loaders' defaults.
    WipeAll();
    store->SetInt(kSaveVersionKey, kSaveVersion);
}

int SaveSystem_Manager::LayoutVersion_Func() const {
    if (!store || !store->HasKey(kSaveVersionKey)) return 1;  // version 1 had no version key
    return store->GetInt(kSaveVersionKey, 0);
}

// Needs a store and the open transaction. The mark is bounded to at least 1 before it is compared,
// so a stored 0 is repaired to 1 and then migrated.
void SaveSystem_Manager::MigrateLayout_Func() {
    // A mark that is not a whole number is repaired like any stored figure; one that cannot be
    // read at all counts as the oldest layout, whose steps are safe to run again.
    int version = store->HasKey(kSaveVersionKey) ? LoadCheckedInt_Func(kSaveVersionKey, 1, INT32_MAX, 1) : 1;
    if (version == kSaveVersion) return;
    if (version > kSaveVersion || version < 1) {
        // Written by a newer game (or damaged): read what this one knows and leave the mark alone.
        LogWarning("Save store: the save has layout version " + std::to_string(version) + "; this game knows 1 to " +
                   std::to_string(kSaveVersion) + " and reads only the keys it knows");
        return;
    }
    // Each step brings one version to the next; all of them land in the load's one commit.
    // 1 -> 2: the layout gains the version key; every key of version 1 keeps its meaning.
    if (version < 2) store->SetInt(kSaveVersionKey, 2);
    Log("Save store: brought the save from layout version " + std::to_string(version) + " to " +
        std::to_string(kSaveVersion));
}

// The flag must be saved before the commit. Saved afterwards, a stop between the two would leave a
// filled store that the next start takes for a new profile and wipes.
void SaveSystem_Manager::FinishFirstRun_Func() {
    isContinuePlayer = true;
    SaveData_Func(SaveType::Player_IsContinuePlayer, true);
    FinishLoad_Func();
}

// Does nothing when no load is open, so calling it twice does no harm.
void SaveSystem_Manager::FinishLoad_Func() {
    if (!loading_) return;
    loading_->Commit();
    loading_.reset();
}

namespace {

std::string Shown(const std::string& text) {
    return "\"" + (text.size() > 24 ? text.substr(0, 24) + "...\" (" + std::to_string(text.size()) + " bytes)" : text + "\"");
}

}  // namespace

// Looks the value up once and branches on its stored type. An integer in range returns without a
// write; other present values are logged, saved back under the same key and returned. An absent
// key gives 0 even when lo is above 0, and stores nothing. The fallback is not bounded, so callers
// must pass one within lo..hi.
int SaveSystem_Manager::LoadCheckedInt_Func(std::string_view key, int lo, int hi, int fallback) {
    const SettingsStore::Value* v = store ? store->Find(key) : nullptr;
    if (!v) return 0;
    if (const int* i = std::get_if<int>(v)) {
        if (*i >= lo && *i <= hi) return *i;
        // With lo 0 and hi 5, a stored 9 becomes 5 and a stored -2 becomes 0.
        int bounded = std::clamp(*i, lo, hi);
        LogBug("저장된 값이 범위를 벗어났슴다 (" + std::string(key) + ") : " + std::to_string(*i) + " -> " +
               std::to_string(bounded));
        SaveData_Func(key, bounded);
        return bounded;
    }
    double number = 0;
    bool readable = false;
    std::string was;
    if (const float* f = std::get_if<float>(v)) {
        number = *f;
        readable = std::isfinite(number);
        was = FormatDouble(number);
    } else {
        const std::string& text = std::get<std::string>(*v);
        was = Shown(text);
        std::size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
        // Blank text and text over 64 bytes are not parsed and end in the fallback.
        if (b != std::string::npos && text.size() <= 64) {
            const char* first = text.data() + b;
            const char* last = text.data() + e + 1;
            auto [p, ec] = std::from_chars(first, last, number);
            // The number must fill the whole trimmed text: " 12 " is read, "12abc" is not. The
            // isfinite test turns away "inf" and "nan", which from_chars accepts.
            readable = ec == std::errc() && p == last && std::isfinite(number);
        }
    }
    int value = fallback;
    if (readable) {
        double t = std::trunc(number);
        // Bounding happens in double, before the cast, because casting a double outside int's
        // range is undefined. With hi 100, 12.7 gives 12 and 1e12 gives 100.
        value = t < lo ? lo : t > hi ? hi : static_cast<int>(t);
    }
    LogBug("저장된 값의 형식이 잘못되었슴다 (" + std::string(key) + ") : " + was + " -> " + std::to_string(value) +
           (readable ? "" : " (기본값)"));
    SaveData_Func(key, value);
    return value;
}

// Recognised spellings return at once and stay as stored. The rest is rewritten as text: an
// integer 1 becomes "T", while an integer 7, a float or an unknown text becomes the fallback.
bool SaveSystem_Manager::LoadCheckedBool_Func(std::string_view keyName, bool fallback) {
    const std::string key(keyName);
    const SettingsStore::Value* v = store ? store->Find(key) : nullptr;
    if (!v) return false;
    std::string was;
    bool value = fallback;
    if (const std::string* text = std::get_if<std::string>(v)) {
        if (Vintrel_Library::ToBool(*text)) return true;
        if (*text == "F" || *text == "FALSE" || *text == "False" || *text == "0") return false;
        was = Shown(*text);
    } else if (const int* i = std::get_if<int>(v)) {
        was = std::to_string(*i);
        if (*i == 0 || *i == 1) value = *i == 1;
    } else {
        was = FormatDouble(std::get<float>(*v));
    }
    LogBug("저장된 값의 형식이 잘못되었슴다 (" + key + ") : " + was + " -> " + (value ? "T" : "F"));
    SaveData_Func(std::string_view(key), value);
    return value;
}

// Puts the id where the template has its zzz...zzz part: Unit_zzzUnitIDzzz_Level with id 7 gives
// Unit_7_Level. A type without an id gives an empty string.
std::string SaveSystem_Manager::SetRename_Func(SaveType saveType, int id) {
    const char* prefix = nullptr;
    const char* suffix = nullptr;
    switch (saveType) {
    case SaveType::Party_Member_zzzSlotIDzzz_UnitID: prefix = "Party_Member_", suffix = "_UnitID"; break;
    case SaveType::Unit_zzzUnitIDzzz_Level: prefix = "Unit_", suffix = "_Level"; break;
    case SaveType::Inventory_zzzFoodHaveIDzzz_FoodID: prefix = "Inventory_", suffix = "_FoodID"; break;
    // The stored key ends in _FoodLevel although the member says FoodCount; changing the suffix
    // would leave counts already saved unread.
    case SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount: prefix = "Inventory_", suffix = "_FoodLevel"; break;
    case SaveType::Trophy_zzzTrophyIDzzz_HaveNum: prefix = "Trophy_", suffix = "_HaveNum"; break;
    case SaveType::Skill_zzzSkillIDzzz_Level: prefix = "Skill_", suffix = "_Level"; break;
    case SaveType::Skill_zzzSlotIDzzz_SkillID: prefix = "Skill_", suffix = "_SkillID"; break;
    case SaveType::Drink_zzzDrinkIDzzz_HaveNum: prefix = "Drink_", suffix = "_HaveNum"; break;
    case SaveType::Player_zzzTutorialIDzzz_IsClear: prefix = "Player_", suffix = "_IsClear"; break;
    default: return {};
    }
    return prefix + std::to_string(id) + suffix;
}

std::string SaveSystem_Manager::FoodLevelKey(int unitId, int foodIndex) {
    return std::to_string(unitId) + "unitFood" + std::to_string(foodIndex) + "Level";
}

void SaveSystem_Manager::SaveData_Func(SaveType type, bool value) { SaveData_Func(std::string_view(ToName(type)), value); }
void SaveSystem_Manager::SaveData_Func(SaveType type, int value) { SaveData_Func(std::string_view(ToName(type)), value); }
void SaveSystem_Manager::SaveData_Func(SaveType type, float value) { SaveData_Func(std::string_view(ToName(type)), value); }
void SaveSystem_Manager::SaveData_Func(SaveType type, std::string_view value) {
    SaveData_Func(std::string_view(ToName(type)), value);
}

void SaveSystem_Manager::SaveData_Func(std::string_view key, bool value) {
    SaveData_Func(key, std::string_view(value ? "T" : "F"));
}
void SaveSystem_Manager::SaveData_Func(std::string_view key, int value) {
    if (!store || profileReplaced) return;
    store->SetInt(key, value);
    // Runs for each value, also while a load is open; committing the load as one relies on Flush
    // not breaking up the open transaction.
    store->Flush();
}
void SaveSystem_Manager::SaveData_Func(std::string_view key, float value) {
    if (!store || profileReplaced) return;
    store->SetFloat(key, value);
    store->Flush();
}
void SaveSystem_Manager::SaveData_Func(std::string_view key, std::string_view value) {
    if (!store || profileReplaced) return;
    store->SetString(key, value);
    store->Flush();
}

void SaveSystem_Manager::SaveData_InvenFood_Func(int invenFoodID, int count) {
    SaveData_Func(std::string_view(SetRename_Func(SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount, invenFoodID)), count);
}

int SaveSystem_Manager::LoadDataInt_Func(SaveType type) const { return LoadDataInt_Func(std::string_view(ToName(type))); }
int SaveSystem_Manager::LoadDataInt_Func(std::string_view key) const { return store ? store->GetInt(key, 0) : 0; }
float SaveSystem_Manager::LoadDataFloat_Func(SaveType type) const {
    return LoadDataFloat_Func(std::string_view(ToName(type)));
}
float SaveSystem_Manager::LoadDataFloat_Func(std::string_view key) const { return store ? store->GetFloat(key, 0) : 0; }
bool SaveSystem_Manager::LoadDataBool_Func(SaveType type) const { return LoadDataBool_Func(std::string_view(ToName(type))); }
bool SaveSystem_Manager::LoadDataBool_Func(std::string_view key) const {
    return store && Vintrel_Library::ToBool(store->GetString(key));
}
std::string SaveSystem_Manager::LoadDataString_Func(std::string_view key) const {
    return store ? store->GetString(key) : std::string();
}

void SaveSystem_Manager::SaveDataStageFailCount(int value) {
    // The count is bounded on the way in as well: 7 is saved as 5, and -1 as 0.
    SaveData_Func(std::string_view("failCount"), std::clamp(value, 0, kMaxFailCount));
}
// Read often during a battle, so it is bounded here rather than repaired.
int SaveSystem_Manager::LoadDataStageFailCount() const {
    return std::clamp(LoadDataInt_Func(std::string_view("failCount")), 0, kMaxFailCount);
}
