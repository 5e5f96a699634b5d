// Reads the authored game data (content/data/*.json) into ContentData and checks it. Any problem
// (a missing file, a missing or ill-typed field, a count or cross-reference the game relies on)
// gives false and one line naming the file and the field, e.g.
//   content/data/units.json: units[3].attackValue: missing
// Nothing here throws; the caller prints the line and stops start-up.
#pragma once
#include <string>
#include <string_view>

#include "data/ContentData.h"

// The authored data files, under <contentDir>/data/.
namespace content_files {
inline constexpr const char* kTuning = "tuning.json";
inline constexpr const char* kHero = "hero.json";
inline constexpr const char* kHouse = "house.json";
inline constexpr const char* kUnits = "units.json";
inline constexpr const char* kMonsters = "monsters.json";
inline constexpr const char* kFoods = "foods.json";
inline constexpr const char* kTrophies = "trophies.json";
inline constexpr const char* kSkills = "skills.json";
inline constexpr const char* kDrinks = "drinks.json";
inline constexpr const char* kStore = "store.json";
inline constexpr const char* kShells = "shells.json";
inline constexpr const char* kEffects = "effects.json";
inline constexpr const char* kCaptions = "captions.json";
inline constexpr const char* kScenery = "scenery.json";
}  // namespace content_files

// Figures the game's code depends on; the data must meet them.
namespace content_rules {
inline constexpr int kUnitCount = 15;         // payer ids 0..14, the food-3 table
inline constexpr int kMinMonsterCount = 12;   // boss kind 7, mid-boss kinds up to 11
inline constexpr int kBossMonsterID = 7;
inline constexpr int kMidBossMonsterIDs[] = {0, 1, 2, 3, 4, 10, 11};
inline constexpr int kFoodCount = 20;         // the inventory's 20 places
inline constexpr int kFoodsBeforeUnit4 = 15;  // foods drawable before unit 4 is owned
inline constexpr int kSkillCount = 10;        // five grades of two
inline constexpr int kMaxGoodsAmount = 10;    // card places of the gacha panel
}  // namespace content_rules

// "<contentDir>/data/<file>", the label used in messages.
std::string ContentFileLabel(std::string_view contentDir, std::string_view file);

// The content folder of this build (COOPRAID_CONTENT_DIR).
std::string DefaultContentDir();

bool LoadContent(const std::string& contentDir, ContentData& out, std::string& error);

// The counts and cross-references the game relies on (LoadContent ends with this). Messages name
// files under content.contentDir.
bool ValidateContent(const ContentData& content, std::string& error);

// Names of the skill behaviours a skill template may carry.
bool IsKnownSkillBehaviour(std::string_view behaviour);
