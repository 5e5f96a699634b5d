// Checks of authored data that span records or files: the counts and orders the game's code
// relies on, ids that must match positions, and names that must point at existing templates.
// The first failed check gives the one error line.
#include <set>
#include <string>

#include "data/ContentLoader.h"
#include "data/SkillBehaviours.h"

namespace {

// Collects the outcome of a whole validation run: the Check functions share one Checker, so the
// earliest failed Expect decides the message. It keeps a reference to the content, which must
// outlive it.
class Checker {
public:
    explicit Checker(const ContentData& c) : content_(c) {}

    // Goes false at the first failure and stays false, as nothing clears error_. The record loops
    // test it to stop at the first bad record.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Records "<file>: <path>: <what>" when cond is false; only the first failure is kept.
    bool Expect(bool cond, const char* file, const std::string& path, const std::string& what) {
        // The result is cond itself, not ok(): a passing check returns true even after an earlier
        // failure, so a caller can use it to guard the index or pointer that follows. The path and
        // message arguments are built before the call even when cond holds, so they must be valid
        // to evaluate in either case.
        if (!cond && error_.empty()) error_ = ContentFileLabel(content_.contentDir, file) + ": " + path + ": " + what;
        return cond;
    }

private:
    const ContentData& content_;
    std::string error_;
};

// At("units", 3) gives "units[3]", the form every record path in the messages starts with.
std::string At(const char* list, std::size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Count(15, 14) gives "expected 15 entries, found 14"; an expected count of 1 takes the singular
// "entry".
std::string Count(std::size_t expected, std::size_t found) {
    return "expected " + std::to_string(expected) + (expected == 1 ? " entry" : " entries") + ", found " +
           std::to_string(found);
}

// Exact, case-sensitive linear search through the lists picked by the two flags. An empty name has
// no special meaning here, so callers where a name is optional test for empty first.
bool HasName(const ContentData& c, const std::string& name, bool shells, bool effects) {
    if (shells)
        for (const ShellTemplate_Data& s : c.shells)
            if (s.name == name) return true;
    if (effects)
        for (const EffectTemplate_Data& e : c.effects)
            if (e.name == name) return true;
    return false;
}

// Attack settings that would make a kind fire nothing, fire into nothing, or never see its target.
void CheckFighter(Checker& k, const ContentData& c, const CharacterTemplate_Data& f, const char* file,
                  const std::string& at, bool canKnockBackRight) {
    // The two checks are independent: a FixedRange fighter must be Plural and have an area, and if
    // both fail only the attackType message is kept.
    if (f.shootType == ShootType::FixedRange) {
        k.Expect(f.attackType == AttackType::Plural, file, at + ".attackType",
                 "a FixedRange attack must be Plural");
        k.Expect(f.pluralRange > 0, file, at + ".pluralRange", "a FixedRange attack needs an area above 0");
    }
    // Traced cases: Single without contact timing fails the second check. Plural without contact
    // timing and with pluralRange 0 passes the second but fails the third. With contact timing on,
    // both pass whatever the area is.
    if (f.shootType == ShootType::Projectile) {
        k.Expect(f.shootTime > 0, file, at + ".shootTime", "a Projectile needs a flight time above 0");
        k.Expect(f.attackType == AttackType::Plural || f.isContactAttackTiming, file,
                 at + ".contactAttackTiming", "a Single Projectile strikes only with contact timing");
        k.Expect(f.attackType == AttackType::Single || f.isContactAttackTiming || f.pluralRange > 0,
                 file, at + ".pluralRange", "a Plural Projectile needs an area above 0");
    }
    // For these two shoot types the shell is mandatory. For the others it may be empty, but a name
    // that is given must still exist, which the next check covers.
    if (f.shootType == ShootType::FixedRange || f.shootType == ShootType::Projectile)
        k.Expect(!f.shellObj.empty(), file, at + ".shell", "this attack needs a shell template");
    if (!f.shellObj.empty())
        k.Expect(HasName(c, f.shellObj, true, false), file, at + ".shell",
                 "no shell named \"" + f.shellObj + "\" in " + content_files::kShells);
    // Strictly less: a hit time equal to the clip length is rejected.
    k.Expect(f.attackHitTime < f.attackClipLength, file, at + ".attackHitTime",
             "must lie within the attack clip");
    // Equality is enough here: a trigger radius of 5 with an attack range of 5 passes.
    k.Expect(f.triggerRadius >= f.attackRange, file, at + ".triggerRadius",
             "must reach at least attackRange, or targets in reach are never seen");
    // The sign of power is the push direction, so it depends on the side the fighter is on. Hero
    // and units come in with canKnockBackRight true and need 0 or more; monsters and the house
    // come in with false and need 0 or less. Without isHave the power is not looked at.
    if (f.knockBackData.isHave)
        k.Expect(canKnockBackRight ? f.knockBackData.power >= 0 : f.knockBackData.power <= 0, file,
                 at + ".knockBack.power",
                 canKnockBackRight ? "must push enemies away (0 or more)" : "must push allies away (0 or less)");
    // Pairs each message suffix with a pointer to the fighter's own string, so no name is copied.
    // Effects are optional: an empty slot is skipped, a filled one must name an effect, and a
    // shell of that name does not count.
    const std::pair<const char*, const std::string*> slots[] = {
        {".effectAttackStart", &f.effectData_AttackStart},
        {".effectAttackAniOn", &f.effectData_AttackAniOn},
        {".effectDie", &f.effectData_Die},
        {".effectDamage", &f.effectData_Damage}};
    for (const auto& [key, name] : slots)
        if (!name->empty())
            k.Expect(HasName(c, *name, false, true), file, at + key,
                     "no effect named \"" + *name + "\" in " + content_files::kEffects);
}

// Reads c.foods as well as c.units, because each unit names the foods it needs by id.
void CheckUnits(Checker& k, const ContentData& c) {
    using namespace content_rules;
    const char* file = content_files::kUnits;
    if (!k.Expect(c.units.size() == kUnitCount, file, "units", Count(kUnitCount, c.units.size()))) return;
    for (std::size_t i = 0; i < c.units.size() && k.ok(); ++i) {
        const UnitTemplate_Data& u = c.units[i];
        const std::string at = At("units", i);
        // Ids must equal positions, so an id can serve directly as an index: units[3] must carry
        // unitId 3.
        k.Expect(u.unitId == static_cast<int>(i), file, at + ".unitId", "must be " + std::to_string(i) + ", its position");
        if (i <= 1)
            k.Expect(u.unlockLevel == 1, file, at + ".unlockLevel", "units 0 and 1 are owned from the start: must be 1");
        CheckFighter(k, c, u, file, at, true);
        // The four slots have fixed grades: two Common, one Rare, one Legend. The slot text
        // completes the path, e.g. "units[2].needFoods[3]" for the Legend food.
        const std::pair<const char*, std::pair<std::int32_t, FoodGrade>> needs[] = {
            {"[0]", {u.NeedCommonFood1, FoodGrade::Common}},
            {"[1]", {u.NeedCommonFood2, FoodGrade::Common}},
            {"[2]", {u.NeedRareFood, FoodGrade::Rare}},
            {"[3]", {u.NeedLegendFood, FoodGrade::Legend}}};
        for (const auto& [slot, need] : needs) {
            const std::string p = at + ".needFoods" + slot;
            // Must come before the grade check, which uses the id as an index into foods. With 20
            // foods, 19 passes and 20 stops here. The break leaves only the slot loop; the unit
            // loop then ends because ok() is false.
            if (!k.Expect(need.first >= 0 && need.first < static_cast<int>(c.foods.size()), file, p,
                          "no food with id " + std::to_string(need.first)))
                break;
            k.Expect(c.foods[static_cast<std::size_t>(need.first)].foodGrade == need.second, file, p,
                     std::string("food ") + std::to_string(need.first) + " is not of grade " + ToName(need.second));
        }
    }
}

void CheckMonsters(Checker& k, const ContentData& c) {
    using namespace content_rules;
    const char* file = content_files::kMonsters;
    // A lower bound, unlike the exact count for units: further monsters may be appended as long as
    // ids keep matching positions.
    if (!k.Expect(c.monsters.size() >= kMinMonsterCount, file, "monsters",
                  "expected at least " + std::to_string(kMinMonsterCount) + " entries, found " +
                      std::to_string(c.monsters.size())))
        return;
    // Gathered over the whole list and judged after the loop, since one suitable monster anywhere
    // is enough.
    bool firstStageMelee = false;
    for (std::size_t i = 0; i < c.monsters.size() && k.ok(); ++i) {
        const UnitTemplate_Data& m = c.monsters[i];
        const std::string at = At("monsters", i);
        k.Expect(m.unitId == static_cast<int>(i), file, at + ".monsterId", "must be " + std::to_string(i) + ", its position");
        CheckFighter(k, c, m, file, at, false);
        // Checked in both directions, so a list that passes has exactly one Boss, at index 7.
        if (static_cast<int>(i) == kBossMonsterID)
            k.Expect(m.monsterType == MonsterType::Boss, file, at + ".monsterType", "kind 7 is the boss: must be Boss");
        else
            k.Expect(m.monsterType != MonsterType::Boss, file, at + ".monsterType", "only kind 7 may be Boss");
        // An unlockLevel of 0 counts as well as 1.
        if (m.monsterType == MonsterType::Melee && m.unlockLevel <= 1) firstStageMelee = true;
    }
    // If the loop stopped early the flag may not have seen every monster, so it is judged only
    // after a full pass.
    if (k.ok())
        k.Expect(firstStageMelee, file, "monsters", "stage 1 needs a Melee kind with unlockLevel 1");
}

void CheckNames(Checker& k, const ContentData& c) {
    // The object pool keys its pools by template name: a repeated name would hand out the wrong kind.
    std::set<std::string> seen;
    // insert reports false in its second member when the name is already present. The error
    // therefore lands on the later holder in the order units, monsters, effects, shells; the
    // earlier one is not named.
    auto unique = [&](const std::string& name, const char* file, const std::string& at) {
        k.Expect(seen.insert(name).second, file, at, "the name \"" + name + "\" is used by another template");
    };
    for (std::size_t i = 0; i < c.units.size(); ++i) unique(c.units[i].templateName, content_files::kUnits, At("units", i) + ".templateName");
    for (std::size_t i = 0; i < c.monsters.size(); ++i) unique(c.monsters[i].templateName, content_files::kMonsters, At("monsters", i) + ".templateName");
    for (std::size_t i = 0; i < c.effects.size(); ++i) unique(c.effects[i].name, content_files::kEffects, At("effects", i) + ".name");
    for (std::size_t i = 0; i < c.shells.size(); ++i) unique(c.shells[i].name, content_files::kShells, At("shells", i) + ".name");
    // Effect names on shells are optional, as on fighters, but a filled slot must match an entry
    // in effects.
    for (std::size_t i = 0; i < c.shells.size() && k.ok(); ++i) {
        const ShellTemplate_Data& s = c.shells[i];
        const std::pair<const char*, const std::string*> slots[] = {
            {".effectContactTarget", &s.effectData_ContactTarget},
            {".effectArriveTarget", &s.effectData_ArriveTarget},
            {".effectDeactive", &s.effectData_Deactive}};
        for (const auto& [key, name] : slots)
            if (!name->empty())
                k.Expect(HasName(c, *name, false, true), content_files::kShells, At("shells", i) + key,
                         "no effect named \"" + *name + "\" in " + content_files::kEffects);
    }
}

void CheckFoods(Checker& k, const ContentData& c) {
    using namespace content_rules;
    const char* file = content_files::kFoods;
    // The early return also protects the loop below, which indexes ids 0 to 14 without looking at
    // the list's size.
    if (!k.Expect(c.foods.size() == kFoodCount, file, "foods", Count(kFoodCount, c.foods.size()))) return;
    // The food draw searches until it meets the wanted grade, among ids 0..14 for a newer player.
    for (FoodGrade g : {FoodGrade::Common, FoodGrade::Rare, FoodGrade::Legend}) {
        // One match per grade is enough. A Legend food only at id 15 or above would not count, and
        // the draw could then search for it without end.
        bool found = false;
        for (int i = 0; i < kFoodsBeforeUnit4; ++i) found = found || c.foods[static_cast<std::size_t>(i)].foodGrade == g;
        k.Expect(found, file, "foods", std::string("no food of grade ") + ToName(g) + " among ids 0 to 14");
    }
}

void CheckTrophies(Checker& k, const ContentData& c) {
    const char* file = content_files::kTrophies;
    // The count comes from the last enumerator plus one, which holds only while UpgradeExp is last
    // and the values run from 0 without gaps. A type added after it must replace it here.
    const std::size_t n = static_cast<std::size_t>(TrophyType::UpgradeExp) + 1;
    if (!k.Expect(c.trophies.size() == n, file, "trophies", Count(n, c.trophies.size()))) return;
    for (std::size_t i = 0; i < n; ++i) {
        // Position i must hold the type whose value is i, so the list can be indexed by
        // TrophyType.
        const TrophyType want = static_cast<TrophyType>(i);
        k.Expect(c.trophies[i].effectType == want, file, At("trophies", i) + ".type",
                 std::string("trophies follow TrophyType order: must be ") + ToName(want));
    }
}

void CheckSkills(Checker& k, const ContentData& c) {
    using namespace content_rules;
    const char* file = content_files::kSkills;
    if (!k.Expect(c.skills.size() == kSkillCount, file, "skills", Count(kSkillCount, c.skills.size()))) return;
    for (std::size_t i = 0; i < c.skills.size() && k.ok(); ++i) {
        const SkillTemplate_Data& s = c.skills[i];
        const std::string at = At("skills", i);
        k.Expect(s.skillID == static_cast<int>(i), file, at + ".skillID", "must be " + std::to_string(i) + ", its position");
        if (i == 0) k.Expect(s.unlockLevel == 1, file, at + ".unlockLevel", "skill 0 is owned from the start: must be 1");
        // The behaviour name selects the rule that says how many numbers and which named objects
        // the skill must supply.
        const SkillBehaviourRule* rule = FindSkillBehaviour(s.behaviour);
        // The break is needed: the lines below dereference rule, which is null for an unknown
        // behaviour.
        if (!k.Expect(rule != nullptr, file, at + ".behaviour", "unknown skill behaviour \"" + s.behaviour + "\"")) break;
        k.Expect(s.skillVarArr.size() == rule->varCount, file, at + ".skillVarArr", Count(rule->varCount, s.skillVarArr.size()));
        for (const SkillObjectRule& ob : rule->objects) {
            // An empty name means the object is absent: an error if the rule requires it, skipped
            // otherwise. A given name may belong to either a shell or an effect, hence both flags
            // in the lookup.
            const std::string& name = s.Object(ob.name);
            if (ob.required) k.Expect(!name.empty(), file, at + ".objects." + ob.name, "missing");
            if (!name.empty())
                k.Expect(HasName(c, name, true, true), file, at + ".objects." + ob.name,
                         "no shell or effect named \"" + name + "\"");
        }
    }
}

void CheckDrinks(Checker& k, const ContentData& c) {
    const char* file = content_files::kDrinks;
    // Relies on Critical being the last DrinkType, in the same way as the trophy count.
    const std::size_t n = static_cast<std::size_t>(DrinkType::Critical) + 1;
    if (!k.Expect(c.drinks.size() == n, file, "drinks", Count(n, c.drinks.size()))) return;
    for (std::size_t i = 0; i < n; ++i) {
        const DrinkType want = static_cast<DrinkType>(i);
        // With the drinkID check below, type, id and position all agree, so any of the three
        // identifies the same drink.
        k.Expect(c.drinks[i].drinkType == want, file, At("drinks", i) + ".drinkType",
                 std::string("drinks follow DrinkType order: must be ") + ToName(want));
        k.Expect(c.drinks[i].drinkID == static_cast<int>(i), file, At("drinks", i) + ".drinkID",
                 "must be " + std::to_string(i) + ", its position");
    }
}

void CheckStore(Checker& k, const ContentData& c) {
    // Ids are tab × 4 + card for the tabs Gold (1), Box (2) and Drink (3); the store writes titles
    // by position, so each place must hold the kind of goods that position is labelled for.
    const char* file = content_files::kStore;
    // Three tabs of four cards give the twelve ids 4 to 15.
    constexpr int kFirst = 4, kLast = 15;
    // Sized 16 so an id indexes it directly; places 0 to 3 stay unused.
    bool seen[kLast + 1] = {};
    for (std::size_t i = 0; i < c.storeGoods.size() && k.ok(); ++i) {
        const StoreGoods_Data& g = c.storeGoods[i];
        const std::string at = At("goods", i);
        // Guards seen[] below: an id of 16 or a negative one would index outside the array, so the
        // loop is left at once.
        if (!k.Expect(g.storeDataID >= kFirst && g.storeDataID <= kLast, file, at + ".storeDataID", "must be between 4 and 15"))
            break;
        k.Expect(!seen[g.storeDataID], file, at + ".storeDataID", "used twice");
        seen[g.storeDataID] = true;
        // Id 9 gives tab 2, card 1: a FoodBox whose goodsID must be 1. Id 10 gives tab 2, card 2:
        // a Trophy. Id 14 gives tab 3, card 2: a Drink with goodsID 2.
        const int tab = g.storeDataID / 4, card = g.storeDataID % 4;
        StoreGoodsType want = StoreGoodsType::Wealth;
        if (tab == 2) want = card < 2 ? StoreGoodsType::FoodBox : StoreGoodsType::Trophy;
        if (tab == 3) want = StoreGoodsType::Drink;
        k.Expect(g.storeGoodsType == want, file, at + ".goodsType", std::string("this place sells ") + ToName(want));
        if (want == StoreGoodsType::Wealth)
            k.Expect(g.goodsID == 0 || g.goodsID == 1, file, at + ".goodsID", "must be a WealthType (0 gold, 1 mineral)");
        if (want == StoreGoodsType::FoodBox)
            k.Expect(g.goodsID == card, file, at + ".goodsID", card == 0 ? "the ordinary box is 0" : "the luxury box is 1");
        if (want == StoreGoodsType::Drink)
            k.Expect(g.goodsID == card, file, at + ".goodsID", "card " + std::to_string(card) + " sells drink " + std::to_string(card));
        // Wealth is exempt from the limit, as its amount is a sum of currency and not a number of
        // cards.
        if (want != StoreGoodsType::Wealth)
            k.Expect(g.goodsAmount <= content_rules::kMaxGoodsAmount, file, at + ".goodsAmount",
                     "must be at most " + std::to_string(content_rules::kMaxGoodsAmount) + " (one card each)");
    }
    // Duplicates and out-of-range ids are already ruled out, so passing this means exactly twelve
    // goods, one per place. The lowest missing id is reported.
    for (int id = kFirst; id <= kLast && k.ok(); ++id)
        k.Expect(seen[id], file, "goods", "no goods with storeDataID " + std::to_string(id));
}

void CheckCaptions(Checker& k, const ContentData& c) {
    const char* file = content_files::kCaptions;
// Expanded once per caption by the list macro. #array turns the member name into text, so a
// message reads like "captions.<name>.ko". Language 0 is reported as .ko and any other as .en, so
// a further language needs a change here and in the format check.
#define COOPRAID_CHECK_CAPTION(property, array)                                                   \
    for (int lang = 0; lang < kLanguageCount; ++lang)                                             \
        k.Expect(!c.captions.array[static_cast<std::size_t>(lang)].empty(), file,                 \
                 std::string("captions." #array) + (lang == 0 ? ".ko" : ".en"), "must not be empty");
    // All captions are tested for emptiness before the format captions are tested for their {0}
    // placeholder.
    COOPRAID_CAPTIONS(COOPRAID_CHECK_CAPTION)
#undef COOPRAID_CHECK_CAPTION
#define COOPRAID_CHECK_FORMAT(array)                                                              \
    for (int lang = 0; lang < kLanguageCount; ++lang)                                             \
        k.Expect(c.captions.array[static_cast<std::size_t>(lang)].find("{0}") != std::string::npos, \
                 file, std::string("captions." #array) + (lang == 0 ? ".ko" : ".en"),             \
                 "must hold {0} for the number");
    COOPRAID_FORMAT_CAPTIONS(COOPRAID_CHECK_FORMAT)
#undef COOPRAID_CHECK_FORMAT
}

void CheckTuning(Checker& k, const ContentData& c) {
    const char* file = content_files::kTuning;
    const Tuning_Data& t = c.tuning;
    // Equal ends are allowed and give a fixed value.
    k.Expect(t.spawnPosY_Min <= t.spawnPosY_Max, file, "battle.spawnPosY_Min", "must not exceed spawnPosY_Max");
    k.Expect(t.spawnJumpPower_Min <= t.spawnJumpPower_Max, file, "battle.spawnJumpPower_Min",
             "must not exceed spawnJumpPower_Max");
    // Ids are positions in monsters: with 12 of them, 11 passes and 12 fails. An empty list
    // passes.
    for (std::size_t i = 0; i < t.MonsterUnit_TestActive.size(); ++i)
        k.Expect(t.MonsterUnit_TestActive[i] < static_cast<int>(c.monsters.size()), file,
                 "tests.MonsterUnit_TestActive[" + std::to_string(i) + "]", "no monster with this id");
}

void CheckScenery(Checker& k, const ContentData& c) {
    const char* file = content_files::kScenery;
    const Scenery_Data& s = c.scenery;
    // Both sides must be strictly positive, so a size of 5 by 0 is rejected.
    auto positive = [&](Vector2 v, const char* at) { k.Expect(v.x > 0 && v.y > 0, file, at, "both sides must be above 0"); };
    positive(s.trees.size, "scenery.trees.size");
    positive(s.mountains.size, "scenery.mountains.size");
    positive(s.cloudSize, "scenery.clouds.size");
    positive(s.skySize, "scenery.sky.size");
    positive(s.groundSize, "scenery.ground.size");
    // Layer i is drawn at scale 1 - 0.2 i, so a sixth layer would vanish.
    k.Expect(!s.cloudLayers.empty() && s.cloudLayers.size() <= 5, file, "scenery.clouds.layers",
             "expected 1 to 5 layers, found " + std::to_string(s.cloudLayers.size()));
    // Equal ends pass, here and for the camera limits below; only a reversed range fails.
    k.Expect(s.groundFrom <= s.groundTo, file, "scenery.ground.from", "must not exceed to");
    k.Expect(s.camera.limitPos_Left <= s.camera.limitPos_Right, file, "scenery.camera.limitPos_Left",
             "must not exceed limitPos_Right");
}

}  // namespace

// Writes error only on failure and leaves it untouched on success. Both fighters at the top are
// always checked, but a failure in hero wins over one in house.
bool ValidateContent(const ContentData& content, std::string& error) {
    Checker k(content);
    CheckFighter(k, content, content.hero, content_files::kHero, "hero", true);
    CheckFighter(k, content, content.house, content_files::kHouse, "house", false);
    // Foods come before units so that a faulty food list is reported as such, not as a unit with a
    // wrong food id. Likewise monsters are settled before tuning refers to them by id.
    if (k.ok()) CheckFoods(k, content);
    if (k.ok()) CheckUnits(k, content);
    if (k.ok()) CheckMonsters(k, content);
    if (k.ok()) CheckNames(k, content);
    if (k.ok()) CheckTrophies(k, content);
    if (k.ok()) CheckSkills(k, content);
    if (k.ok()) CheckDrinks(k, content);
    if (k.ok()) CheckStore(k, content);
    if (k.ok()) CheckCaptions(k, content);
    if (k.ok()) CheckTuning(k, content);
    if (k.ok()) CheckScenery(k, content);
    if (!k.ok()) error = k.error();
    return k.ok();
}
