/*
 * Builds the list of profile keys with the range each value may take, and judges single keys and
 * values by it. ProfileShape::Of reduces the content to counts and trophy limits, and
 * ProfileKeyTable turns those into entries. FindProfileKey searches that table first and then the
 * stage record patterns, which stand for a whole range of stage numbers instead of listing them.
 * CheckProfileValue needs the entry found this way.
 */
#include "data/ProfileKeys.h"

#include "data/ContentData.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "data/StageRecords.h"

#include <charconv>

namespace {
// The loaders' own bounds (Player_Data, SaveSystem_Manager), so a profile the import takes is one
// the game loads unchanged.
constexpr std::int32_t kMaxStage = Player_Data::kMaxStage;
constexpr std::int32_t kMaxLevel = Player_Data::kMaxLevel;
constexpr std::int32_t kMaxFood2Level = Player_Data::kMaxFood2Level, kMaxFood3Level = Player_Data::kMaxFood3Level;
constexpr std::int32_t kMaxSkillLevel = Player_Data::kMaxSkillLevel;
constexpr std::int32_t kMaxUnlimitedTrophies = Player_Data::kMaxUnlimitedTrophies;
constexpr std::int32_t kMaxFailCount = SaveSystem_Manager::kMaxFailCount;
constexpr std::int32_t kMaxAmount = INT32_MAX;  // currencies, foods and drinks held
}  // namespace

ProfileShape ProfileShape::Of(const ContentData& content) {
    ProfileShape s;
    s.units = static_cast<std::int32_t>(content.units.size());
    s.skills = static_cast<std::int32_t>(content.skills.size());
    s.drinks = static_cast<std::int32_t>(content.drinks.size());
    s.foods = static_cast<std::int32_t>(content.foods.size());
    // The position in this list becomes the trophy ID in the key, so the catalogue's order has to
    // be kept.
    for (const TrophyTemplate_Data& t : content.trophies) s.trophyLimits.push_back(t.amountLimit);
    return s;
}

std::vector<ProfileKey> ProfileKeyTable(const ProfileShape& shape) {
    using K = ProfileKey::Kind;
    std::vector<ProfileKey> t;
    auto integer = [&](std::string key, std::int32_t lo, std::int32_t hi, bool required = true) {
        // The final -1 means no grade rule; the skill slots below set theirs after the entry is
        // added.
        t.push_back({std::move(key), K::Integer, lo, hi, required, -1});
    };
    auto flag = [&](std::string key, bool required) { t.push_back({std::move(key), K::Flag, 0, 1, required, -1}); };
    auto name = [](SaveType type, int id) { return SaveSystem_Manager::SetRename_Func(type, id); };

    integer(ToName(SaveType::Wealth_Gold), 0, kMaxAmount);
    integer(ToName(SaveType::Wealth_Mineral), 0, kMaxAmount);
    for (std::size_t i = 0; i < shape.trophyLimits.size(); ++i) {
        // A limit of 3 allows 0..3, while a limit of 0 falls back to 0..kMaxUnlimitedTrophies.
        std::int32_t limit = shape.trophyLimits[i];
        integer(name(SaveType::Trophy_zzzTrophyIDzzz_HaveNum, static_cast<int>(i)), 0,
                limit > 0 ? limit : kMaxUnlimitedTrophies);
    }
    integer(ToName(SaveType::Stage_Normal), 0, kMaxStage);
    integer(ToName(SaveType::Stage_Special), 0, kMaxStage);
    // -1 is a slot without a unit; with 10 units the range is -1..9.
    for (int s = 0; s < 5; ++s) integer(name(SaveType::Party_Member_zzzSlotIDzzz_UnitID, s), -1, shape.units - 1);
    for (int u = 0; u < shape.units; ++u) {
        integer(name(SaveType::Unit_zzzUnitIDzzz_Level, u), 1, kMaxLevel);
        // Indexed by the food number f: the first two foods share the unit's level cap, the other
        // two have their own.
        const std::int32_t caps[4] = {kMaxLevel, kMaxLevel, kMaxFood2Level, kMaxFood3Level};
        for (int f = 0; f < 4; ++f) integer(SaveSystem_Manager::FoodLevelKey(u, f), 1, caps[f]);
    }
    integer(ToName(SaveType::Hero_Level), 1, kMaxLevel);
    for (int f = 0; f < shape.foods; ++f) integer(name(SaveType::Inventory_zzzFoodHaveIDzzz_FoodCount, f), 0, kMaxAmount);
    for (int k = 0; k < shape.skills; ++k) integer(name(SaveType::Skill_zzzSkillIDzzz_Level, k), 1, kMaxSkillLevel);
    for (int g = 0; g < 5; ++g) {
        integer(name(SaveType::Skill_zzzSlotIDzzz_SkillID, g), -1, shape.skills - 1);
        // Changes the entry just pushed, so it must directly follow the integer call.
        t.back().grade = g;
    }
    for (int d = 0; d < shape.drinks; ++d) integer(name(SaveType::Drink_zzzDrinkIDzzz_HaveNum, d), 0, kMaxAmount);
    flag(ToName(SaveType::Player_BGM), true);
    flag(ToName(SaveType::Player_SFX), true);
    for (SaveType tutorial : {SaveType::Tutorial_FirstTutorial, SaveType::Tutorial_ControlGuide,
                              SaveType::Tutorial_BattleClear, SaveType::Tutorial_PartySetting, SaveType::Tutorial_Feeding,
                              SaveType::Tutorial_SpecialBattle, SaveType::Tutorial_Museum, SaveType::Tutorial_Skill})
        flag(ToName(tutorial), false);
    integer("failCount", 0, kMaxFailCount, false);
    integer(kBattleSpeedKey, 1, 2, false);
    // The range starts at 1 because the volume setters store no level 0; they turn the switch off
    // instead.
    integer(kMusicVolumeKey, 1, Player_Data::kMaxVolume, false);
    integer(kEffectVolumeKey, 1, Player_Data::kMaxVolume, false);
    integer(kLanguageKey, 0, 1, false);
    integer(kTextSizeKey, 0, 1, false);
    flag(kReducedMotionKey, false);
    for (const char* stat : stage_records::kStatKeys) integer(stat, 0, kMaxAmount, false);
    return t;
}

// The value is 64 bits wide so that a figure from a file, say 3000000000, is compared at its true
// size before anyone narrows it.
std::string CheckProfileValue(const ProfileKey& k, std::int64_t value) {
    if (value < k.lo || value > k.hi)
        return std::to_string(value) + " is outside " + std::to_string(k.lo) + ".." + std::to_string(k.hi);
    // Skills come in pairs per grade: 5 / 2 = 2, so skill 5 fits grade 2. The empty choice needs
    // its own test, since -1 / 2 is 0 in C++ and would count as grade 0.
    if (k.grade >= 0 && value != -1 && value / 2 != k.grade)
        return "skill " + std::to_string(value) + " is not of grade " + std::to_string(k.grade) + " (skills " +
               std::to_string(2 * k.grade) + " and " + std::to_string(2 * k.grade + 1) + ")";
    return {};
}

const std::vector<ProfileKeyPattern>& ProfileKeyPatterns() {
    static const std::vector<ProfileKeyPattern> patterns = [] {
        std::vector<ProfileKeyPattern> p;
        // These limits follow the order of stage_records::kFields, so both must change together.
        const std::int32_t highs[3] = {stage_records::kMaxCentis, kMaxAmount, stage_records::kStars};
        for (BattleType type : {BattleType::Normal, BattleType::Special})
            for (int f = 0; f < 3; ++f) {
                // A real key for stage 1 is cut around its number, which keeps the patterns in
                // step with stage_records::Key. The prefix keeps the underscore before the number
                // and the suffix begins with the one after it.
                std::string sample = stage_records::Key(type, 1, stage_records::kFields[f]);
                std::size_t one = sample.find("_1_");
                p.push_back({sample.substr(0, one + 1), sample.substr(one + 2), 1, kMaxStage, 0, highs[f]});
            }
        return p;
    }();
    return patterns;
}

// With an empty table this matches the record patterns alone, which is how Read uses it.
bool FindProfileKey(const std::vector<ProfileKey>& table, std::string_view key, ProfileKey& out) {
    for (const ProfileKey& k : table)
        if (k.key == key) return out = k, true;
    for (const ProfileKeyPattern& p : ProfileKeyPatterns()) {
        // At least one character must be left between prefix and suffix; the digits[0] below
        // depends on it.
        if (key.size() <= p.prefix.size() + p.suffix.size() || !key.starts_with(p.prefix) || !key.ends_with(p.suffix))
            continue;
        std::string_view digits = key.substr(p.prefix.size(), key.size() - p.prefix.size() - p.suffix.size());
        std::int32_t id = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
        // from_chars stops at the first character that is not a digit, so the end is compared too.
        // A leading zero is refused, otherwise 07 and 7 would be two keys for one stage.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits[0] == '0' || id < p.idLo || id > p.idHi)
            continue;
        out = {std::string(key), ProfileKey::Kind::Integer, p.lo, p.hi, false, -1};
        return true;
    }
    return false;
}
