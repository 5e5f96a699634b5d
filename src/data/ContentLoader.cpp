// Parsing of the authored data files. Each reader walks one file straight through; the first
// problem stops the load. Checks that span records or files live in ContentValidator.cpp.
#include "data/ContentLoader.h"

#include <exception>

#include "data/JsonReader.h"
#include "data/SkillBehaviours.h"

#ifndef COOPRAID_CONTENT_DIR
// Used when the build defines no directory of its own; being relative, it is resolved against the
// working directory.
#define COOPRAID_CONTENT_DIR "content"
#endif

namespace {

constexpr double kTiny = 0.001;   // "above zero" for times and intervals
// Upper bound for health, attack and mana figures. It lies below 16,777,216 (2 to the 24th), up to
// which a float holds every whole number exactly.
constexpr double kBig = 1.0e7;

// The presence of the "knockBack" object is itself the switch: without it the data goes back to
// its defaults with isHave false, and with it isHave becomes true, so no separate flag is
// authored.
void ReadKnockBack(JsonObjectReader& parent, KnockBackTemplate_Data& k) {
    if (!parent.Has("knockBack")) {
        parent.OptObject("knockBack");
        k = {};
        return;
    }
    JsonObjectReader o = parent.Object("knockBack");
    k.isHave = true;
    // Read without a range, unlike height and time, because the sign carries the direction of the
    // push.
    k.power = o.Float("power");
    k.height = o.Float("height", 0);
    k.time = o.Float("time", kTiny);
    k.slam_flag = o.OptBool("slam", false);
    o.Finish();
}

// The fields every fighter shares. Names and descriptions are read by the caller.
void ReadCharacter(JsonObjectReader& o, CharacterTemplate_Data& c) {
    // The numbers after a key are the lowest and highest value accepted; in the Opt calls the
    // fallback comes before them. Writing through the base type lets the hero, the house, units
    // and monsters share this one reader.
    c.healthPoint_Max = o.Float("healthPoint", 1, kBig);
    c.attackValue = o.Float("attackValue", 0, kBig);
    // These are seconds between strikes, so a smaller figure means faster attacks; the floor of
    // 0.05 allows at most 20 strikes per second and keeps the interval above zero.
    c.attackRate_Max = o.Float("attackRate", 0.05, 1000);
    c.attackRange = o.Float("attackRange", 0, 1000);
    c.moveSpeed = o.Float("moveSpeed", 0, 1000);
    c.criticalPercent = o.Float("criticalPercent", 0, 100);
    // A multiplier, so the floor of 1 means that a critical strike cannot be authored weaker than
    // a normal one.
    c.criticalBonus = o.Float("criticalBonus", 1, 100);
    c.shootType = o.Enum<ShootType>("shootType", "ShootType");
    c.shootTime = o.OptFloat("shootTime", 0, 0, 100);
    c.shootHeight = o.OptFloat("shootHeight", 0, 0, 100);
    c.attackType = o.Enum<AttackType>("attackType", "AttackType");
    c.isContactAttackTiming = o.OptBool("contactAttackTiming", false);
    c.pluralRange = o.OptFloat("pluralRange", 0, 0, 1000);
    c.shellObj = o.OptString("shell");
    c.shellPivot = o.OptVec2("shellPivot", {});
    ReadKnockBack(o, c.knockBackData);
    c.unitSprite = o.String("sprite");
    c.imagePivotAxisY = o.OptFloat("imagePivotAxisY", 0);
    c.imageLocalY = o.OptFloat("imageLocalY", 0);
    // The field's current value is passed as the fallback, so an unauthored shadow keeps the 1.0
    // by 0.35 set in CharacterTemplate_Data. The attack clip's length (0.6) and hit time (0.3)
    // below work the same way; changing those initializers changes the characters that leave the
    // keys out.
    c.shadowSize = o.OptVec2("shadowSize", c.shadowSize);
    c.triggerRadius = o.Float("triggerRadius", 0.05, 1000);
    c.attackClipLength = o.OptFloat("attackClipLength", c.attackClipLength, kTiny, 100);
    c.attackHitTime = o.OptFloat("attackHitTime", c.attackHitTime, 0, 100);
    c.effectData_AttackStart = o.OptString("effectAttackStart");
    c.effectData_AttackAniOn = o.OptString("effectAttackAniOn");
    c.effectData_Die = o.OptString("effectDie");
    c.effectData_Damage = o.OptString("effectDamage");
    c.sfxArr_Fire = o.OptSounds("sfxFire");
    c.sfxArr_Hitted = o.OptSounds("sfxHitted");
}

// Every file's top level is an object holding one list (or object) under a known key.
bool OpenFile(JsonReader& r, nlohmann::json& root) { return r.Parse(root); }

// Walks the sections of the tuning file one after the other, with a reader for each. It does not
// test r.ok() between fields: ReadAll checks the reader once this function has returned and gives
// up the whole load if something failed.
void ReadTuning(ContentData& out, JsonReader& r) {
    // Declared ahead of the readers because they are given its address: locals are destroyed in
    // reverse order, so the parsed tree outlives them. The other file readers follow the same
    // pattern.
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    Tuning_Data& t = out.tuning;

    JsonObjectReader g = top.Object("growth");
    t.hero_LevelPerBonus = g.Float("hero_LevelPerBonus", 0, 10);
    t.allyUnit_LevelPerBonus = g.Float("allyUnit_LevelPerBonus", 0, 10);
    t.enemyMonsterHP_LevelPerBonus = g.Float("enemyMonsterHP_LevelPerBonus", 0, 10);
    t.enemyMonsterAttack_LevelPerBonus = g.Float("enemyMonsterAttack_LevelPerBonus", 0, 10);
    t.chickenHouseHp_LevelPerBonus = g.Float("chickenHouseHp_LevelPerBonus", 0, 10);
    g.Finish();

    JsonObjectReader look = top.Object("look");
    JsonArrayReader w = look.Array("wealthSpriteArr");
    // The elements are read only after the length check, so a list of the wrong length leaves the
    // fixed array at its defaults. The position decides the meaning: 0 is gold and 1 is mineral.
    if (w.ExpectSize(2)) {
        t.wealthSpriteArr[0] = w.String(0);
        t.wealthSpriteArr[1] = w.String(1);
    }
    t.textColor = look.ColorValue("textColor");
    t.gachaBoxSprite = look.String("gachaBoxSprite");
    t.allyMarkerSprite = look.String("allyMarkerSprite");
    t.enemyMarkerSprite = look.String("enemyMarkerSprite");
    t.enemyBarColor = look.ColorValue("enemyBarColor");
    t.heroBarColor = look.ColorValue("heroBarColor");
    t.numberColor = look.ColorValue("numberColor");
    t.criticalNumberColor = look.ColorValue("criticalNumberColor");
    t.allyHurtNumberColor = look.ColorValue("allyHurtNumberColor");
    look.Finish();

    JsonObjectReader b = top.Object("battle");
    t.spawnPos_Ally = b.Vec3("spawnPos_Ally");
    t.spawnPos_Enemy = b.Vec3("spawnPos_Enemy");
    t.spawnPosX_Range = b.Float("spawnPosX_Range", 0, 100);
    // Heights may be negative, so the range is symmetric around zero, while the jump powers below
    // start at 0.
    t.spawnPosY_Min = b.Float("spawnPosY_Min", -100, 100);
    t.spawnPosY_Max = b.Float("spawnPosY_Max", -100, 100);
    t.spawnJumpPower_Min = b.Float("spawnJumpPower_Min", 0, 100);
    t.spawnJumpPower_Max = b.Float("spawnJumpPower_Max", 0, 100);
    t.spawnDelay = b.Float("spawnDelay", 0, 100);
    // Must be above zero, hence kTiny as the floor, whereas the spawn delay before it may be 0.
    t.jumpTime_Relative = b.Float("jumpTime_Relative", kTiny, 100);
    t.b_min_setting = b.Int("b_min_setting", 1, 9);
    // Holds the last digit of a stage number, so 0 to 9 covers all the values it can take;
    // BossStage follows the same rule.
    t.MidBossStage = b.Int("MidBossStage", 0, 9);
    t.BossStage = b.Int("BossStage", 0, 9);
    b.Finish();

    JsonObjectReader rec = top.Object("records");
    t.parSeconds_Base = rec.Float("parSeconds_Base", 1, 36000);
    t.parSeconds_PerStage = rec.Float("parSeconds_PerStage", 0, 3600);
    rec.Finish();

    JsonObjectReader pool = top.Object("pool");
    t.defaultAmount = pool.Int("defaultAmount", 0, 1000);
    pool.Finish();

    // The switches are read with the required form, without a fallback, so the file has to state
    // them even when they are off.
    JsonObjectReader s = top.Object("tests");
    t.isTestInit = s.Bool("isTestInit");
    t.isDeleteAll = s.Bool("isDeleteAll");
    t.isTest_Wealth = s.Bool("isTest_Wealth");
    t.isTest_Stage = s.Bool("isTest_Stage");
    t.isTest_StageOnly = s.Bool("isTest_StageOnly");
    t.Test_stageID_Normal = s.Int("Test_stageID_Normal", 0, 100000);
    t.Test_stageID_Special = s.Int("Test_stageID_Special", 0, 100000);
    t.isTest_Inventory = s.Bool("isTest_Inventory");
    JsonArrayReader spawn = s.Array("isTestSpawnAlly");
    // Both test lists need exactly five entries, matching the fixed arrays in Tuning_Data that the
    // loops index.
    if (spawn.ExpectSize(5))
        for (std::size_t i = 0; i < 5; ++i) t.isTestSpawnAlly[i] = spawn.Bool(i);
    t.MosterUnit_TestFlag = s.Bool("MosterUnit_TestFlag");
    JsonArrayReader active = s.Array("MonsterUnit_TestActive");
    if (active.ExpectSize(5))
        for (std::size_t i = 0; i < 5; ++i) t.MonsterUnit_TestActive[i] = active.Int(i, 0, 1000);
    s.Finish();
    top.Finish();
}

// Reads the one hero object. The name and description come first because ReadCharacter leaves them
// to its caller; the fields that only the hero has follow the shared ones.
void ReadHero(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonObjectReader o = top.Object("hero");
    HeroTemplate_Data& h = out.hero;
    h.charNameArr = o.Text("name");
    h.charDescArr = o.Text("desc");
    ReadCharacter(o, h);
    h.limitPos_Right = o.Float("limitPos_Right", 3, 10000);
    h.feedImagePos = o.OptVec2("feedImagePos", {});
    h.feedImageSize = o.OptFloat("feedImageSize", 1, 0, 100);
    h.manaStart = o.OptFloat("manaStart", 0, 0, kBig);
    h.manaRegen = o.OptFloat("manaRegen", 0, 0, kBig);
    o.Finish();
    top.Finish();
}

// Reads the one enemy building: the shared fighter fields, then its three pictures and its place
// on the field.
void ReadHouse(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonObjectReader o = top.Object("house");
    HouseTemplate_Data& h = out.house;
    h.charNameArr = o.Text("name");
    h.charDescArr = o.Text("desc");
    ReadCharacter(o, h);
    JsonArrayReader s = o.Array("chickenHouseSpriteArr");
    // The order in the file is the order in the array, so swapping two names swaps the states they
    // stand for.
    if (s.ExpectSize(3))
        for (std::size_t i = 0; i < 3; ++i) h.chickenHouseSpriteArr[i] = s.String(i);
    h.position = o.Vec3("position");
    o.Finish();
    top.Finish();
}

// Units and monsters share one record type and nearly all their keys. The flag picks the list key,
// the destination, the id key and the fields that only one side has: monsters need a type, while
// units carry level-up costs and foods, which stay 0 for monsters.
void ReadUnits(ContentData& out, JsonReader& r, bool monsters) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array(monsters ? "monsters" : "units");
    auto& dst = monsters ? out.monsters : out.units;
    // Sized once before the loop, so the reference taken to an element stays valid while its
    // record is read.
    dst.resize(list.size());
    // Testing r.ok() here ends the walk at the first bad record. The records after it stay at
    // their defaults, which does no harm because the load then fails as a whole.
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        UnitTemplate_Data& u = dst[i];
        u.unitId = o.Int(monsters ? "monsterId" : "unitId", 0, 100000);
        u.templateName = o.String("templateName");
        if (monsters) {
            u.monsterType = o.Enum<MonsterType>("monsterType", "MonsterType");
            // Tested only while the reader is still ok, so that an earlier failure is not followed
            // by a second complaint about the type.
            if (r.ok() && u.monsterType == MonsterType::None)
                r.Fail(o.Join("monsterType"), "must name a kind of monster");
        }
        u.charNameArr = o.Text("name");
        u.charDescArr = o.Text("desc");
        ReadCharacter(o, u);
        u.spawnNum = o.Int("spawnNum", 1, 50);
        // The floor of 0.2 seconds allows at most five spawns per second for a kind, each
        // producing up to the 50 units accepted above.
        u.spawnInterval = o.Float("spawnInterval", 0.2, 100000);
        u.spawnNum_Limit = o.Int("spawnNum_Limit", 1, 500);
        u.unlockLevel = o.Int("unlockLevel", 1, 100000);
        u.cardSprite = o.OptString("cardSprite");
        u.cardPortraitPos = o.OptVec2("cardPortraitPos", {});
        u.cardImageSize = o.OptFloat("cardImageSize", 1, 0, 100);
        u.feedImagePos = o.OptVec2("feedImagePos", {});
        u.feedImageSize = o.OptFloat("feedImageSize", 1, 0, 100);
        if (!monsters) {
            // The bound of 1.0e9 fits the 32-bit field, whose largest value is 2,147,483,647.
            u.charGrade = o.Int("charGrade", 0, 1.0e9);
            u.charGradeIncrease = o.Int("charGradeIncrease", 0, 1.0e9);
            JsonArrayReader need = o.Array("needFoods");
            // The foods are told apart by position: [3, 7, 12, 20] sets the two common foods to 3
            // and 7, the rare one to 12 and the legend one to 20. The numbers are limited to 0 to
            // 1000 here and are not compared with the food list.
            if (need.ExpectSize(4)) {
                u.NeedCommonFood1 = need.Int(0, 0, 1000);
                u.NeedCommonFood2 = need.Int(1, 0, 1000);
                u.NeedRareFood = need.Int(2, 0, 1000);
                u.NeedLegendFood = need.Int(3, 0, 1000);
            }
        }
        o.Finish();
    }
    top.Finish();
}

// Reads the food list in file order. That order matters, because a food's position becomes its id
// in the catalogue.
void ReadFoods(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array("foods");
    out.foods.resize(list.size());
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        FoodTemplate_Data& f = out.foods[i];
        // May be left out, in which case it stays -1; the ids of units and skills, by contrast,
        // are required.
        f.foodId = o.OptInt("foodId", -1);
        f.nameArr = o.Text("name");
        f.foodGrade = o.Enum<FoodGrade>("grade", "FoodGrade");
        // None is a value of the enumeration, so reading it can succeed; this check turns it into
        // an error that names the field.
        if (r.ok() && f.foodGrade == FoodGrade::None) r.Fail(o.Join("grade"), "must name a grade");
        f.foodImage = o.String("sprite");
        o.Finish();
    }
    top.Finish();
}

// Reads the trophy list, again in file order, since both the id and the effect type are tied to
// the position.
void ReadTrophies(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array("trophies");
    out.trophies.resize(list.size());
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        TrophyTemplate_Data& t = out.trophies[i];
        t.trophyID = o.OptInt("trophyID", -1);
        t.effectType = o.Enum<TrophyType>("type", "TrophyType");
        t.nameArr = o.Text("name");
        t.descArr = o.Text("desc");
        t.trophySprite = o.String("sprite");
        // The range starts at 0 rather than 1 because 0 stands for a trophy without a limit.
        t.amountLimit = o.Int("amountLimit", 0, 1.0e6);
        t.effectValue = o.Float("effectValue", 0, 1000);
        o.Finish();
    }
    top.Finish();
}

// Reads the skills, whose shape depends on their behaviour: the rule found for it fixes how many
// per-level figures there are, which parameters are read with what ranges, and which template
// names belong to the skill. A new behaviour therefore needs its rule before a skill can use it.
void ReadSkills(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array("skills");
    out.skills.resize(list.size());
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        SkillTemplate_Data& s = out.skills[i];
        s.skillID = o.Int("skillID", 0, 1000);
        s.behaviour = o.String("behaviour");
        // Null for an unknown name. The failure is recorded just below, yet the code runs on to
        // the end of this record, so later uses of rule test it again.
        const SkillBehaviourRule* rule = FindSkillBehaviour(s.behaviour);
        if (r.ok() && rule == nullptr)
            r.Fail(o.Join("behaviour"), "unknown skill behaviour \"" + s.behaviour + "\"");
        s.skillNameArr = o.Text("name");
        s.skillDescArr = o.Text("desc");
        s.skillSprite = o.String("sprite");
        s.slotOrder = o.Int("slotOrder", 0, 1000);
        s.coolTime = o.Float("coolTime", 0.1, 10000);
        s.manaCost = o.OptFloat("manaCost", 0, 0, kBig);
        s.unlockLevel = o.Int("unlockLevel", 1, 100000);
        s.upgradeInitCost = o.Int("upgradeInitCost", 0, 1.0e9);
        JsonArrayReader vars = o.Array("skillVarArr");
        s.skillVarArr.resize(vars.size());
        for (std::size_t v = 0; v < vars.size() && r.ok(); ++v) {
            JsonObjectReader var = vars.Object(v);
            s.skillVarArr[v].initValue = var.Float("initValue");
            s.skillVarArr[v].upgradeValue = var.Float("upgradeValue");
            // The working value starts equal to the authored one: an initValue of 30 also gives a
            // recentValue of 30, whatever upgradeValue is.
            s.skillVarArr[v].recentValue = s.skillVarArr[v].initValue;
            var.Finish();
        }
        // Called for the error it records, not for its result: with a varCount of 3 and two
        // authored entries the load fails here. The tests in front keep it from running after an
        // earlier failure or without a rule.
        if (r.ok() && rule != nullptr && s.skillVarArr.size() != rule->varCount)
            vars.ExpectSize(rule->varCount);
        s.sfxArr_Use = o.OptSounds("sfxUse");
        s.sfxArr_Bomb = o.OptSounds("sfxBomb");
        // Without a rule there is nothing to say which keys belong here, so both sections are
        // skipped.
        if (rule != nullptr) {
            JsonObjectReader params = o.Object("params");
            // The rule drives the loop, not the file: its parameters are read in the rule's order
            // with their own limits and stored under the same names, which is how
            // SkillTemplate_Data::Param finds them.
            for (const SkillParamRule& p : rule->params)
                s.params.emplace_back(p.name, params.Float(p.name, p.min, p.max));
            params.Finish();
            // The section as a whole may be missing, since a behaviour may need no templates; a
            // required name is still asked for with the strict String call.
            JsonObjectReader objects = o.OptObject("objects");
            for (const SkillObjectRule& ob : rule->objects) {
                std::string name = ob.required ? objects.String(ob.name) : objects.OptString(ob.name);
                // An optional template that is not authored is left out of the list, so Object()
                // returns its shared empty string for it. The name is moved because it is not used
                // again in this pass.
                if (!name.empty()) s.objects.emplace_back(ob.name, std::move(name));
            }
            objects.Finish();
        }
        o.Finish();
    }
    top.Finish();
}

// Reads the drinks. Both drinkID and drinkType are authored, although each has to equal the
// position in the list.
void ReadDrinks(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array("drinks");
    out.drinks.resize(list.size());
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        DrinkTemplate_Data& d = out.drinks[i];
        d.drinkID = o.Int("drinkID", 0, 1000);
        d.drinkType = o.Enum<DrinkType>("drinkType", "DrinkType");
        // Stored as authored: a 25 in the file is still 25 here, and the scaling by 0.01 belongs
        // to the catalogue's record.
        d.effectValue = o.Float("effectValue", 0, 1.0e6);
        d.drinkSprite = o.String("sprite");
        d.drinkBtnSprite = o.String("btnSprite");
        d.nameArr = o.Text("name");
        d.descArr = o.Text("desc");
        d.effectArr = o.Text("effect");
        o.Finish();
    }
    top.Finish();
}

// Reads the goods of the shop cards, one record per card, with the price and the article side by
// side.
void ReadStore(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array("goods");
    out.storeGoods.resize(list.size());
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        StoreGoods_Data& g = out.storeGoods[i];
        g.storeDataID = o.Int("storeDataID", 0, 1000);
        g.storeCardSprite = o.String("sprite");
        g.costType = o.Enum<WealthType>("costType", "WealthType");
        // A price needs a currency, so None is refused even for goods whose cost is 0.
        if (r.ok() && g.costType == WealthType::None)
            r.Fail(o.Join("costType"), "must be Gold or Mineral");
        g.costValue = o.Int("costValue", 0, 1.0e9);
        g.storeGoodsType = o.Enum<StoreGoodsType>("goodsType", "StoreGoodsType");
        g.goodsDescLine0 = o.Text("desc");
        g.goodsID = o.Int("goodsID", 0, 1000);
        // Starts at 1 where the cost may be 0: goods can be free but not empty.
        g.goodsAmount = o.Int("goodsAmount", 1, 1.0e9);
        o.Finish();
    }
    top.Finish();
}

// Reads the shell templates. They are identified by name, the text a character's "shell" key
// refers to, and not by position.
void ReadShells(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array("shells");
    out.shells.resize(list.size());
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        ShellTemplate_Data& s = out.shells[i];
        s.name = o.String("name");
        // Optional, because a strike may have no picture; the three effect names below may be
        // empty in the same way.
        s.sprite = o.OptString("sprite");
        s.triggerRadius = o.Float("triggerRadius", 0.01, 1000);
        s.effectData_ContactTarget = o.OptString("effectContactTarget");
        s.effectData_ArriveTarget = o.OptString("effectArriveTarget");
        s.effectData_Deactive = o.OptString("effectDeactive");
        s.sfxArr_Fire = o.OptSounds("sfxFire");
        s.sfxArr_Bomb = o.OptSounds("sfxBomb");
        o.Finish();
    }
    top.Finish();
}

// Reads the hit effects, which the effect slots of characters and shells refer to by name. Here
// the picture is required, unlike a shell's.
void ReadEffects(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonArrayReader list = top.Array("effects");
    out.effects.resize(list.size());
    for (std::size_t i = 0; i < list.size() && r.ok(); ++i) {
        JsonObjectReader o = list.Object(i);
        EffectTemplate_Data& e = out.effects[i];
        e.name = o.String("name");
        e.sprite = o.String("sprite");
        // The floor above zero gives an effect some time on screen before it returns to the pool.
        e.returnTime = o.Float("returnTime", 0.02, 100);
        e.scale = o.OptFloat("scale", 1, 0.01, 100);
        o.Finish();
    }
    top.Finish();
}

void ReadCaptions(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonObjectReader o = top.Object("captions");
// Expands to one read per entry of COOPRAID_CAPTIONS, with the field's name as the key. Adding a
// caption to that list therefore makes its text required in the captions file too, under the key
// that TranslationSystem_Manager::FindCaption compares with.
#define COOPRAID_READ_CAPTION(property, array) out.captions.array = o.Text(#array);
    COOPRAID_CAPTIONS(COOPRAID_READ_CAPTION)
#undef COOPRAID_READ_CAPTION
    o.Finish();
    top.Finish();
}

// Reads exactly two names into a fixed pair; with another length the pair keeps its former
// content. Trees, mountains, clouds and the sky use it.
void ReadSpritePair(JsonObjectReader& o, const char* key, std::array<std::string, 2>& out) {
    JsonArrayReader a = o.Array(key);
    if (a.ExpectSize(2))
        for (std::size_t i = 0; i < 2; ++i) out[i] = a.String(i);
}

// Reads one row under the given key; trees and mountains differ only in that key and in the row
// they fill.
void ReadNatureRow(JsonObjectReader& top, const char* key, NatureRow_Data& row) {
    JsonObjectReader o = top.Object(key);
    ReadSpritePair(o, "devastatedSpriteArr", row.devastatedSpriteArr);
    ReadSpritePair(o, "woodySpriteArr", row.woodySpriteArr);
    row.size = o.Vec2("size");
    row.y = o.Float("y", -100, 100);
    // The range is that of a signed 16-bit number, although the field itself has 32 bits; the sky
    // and the ground use the same limits.
    row.sortingOrder = o.Int("sortingOrder", -32768, 32767);
    o.Finish();
}

// Reads the background and the camera, which sit one level deeper, under "scenery". Each section
// is finished before the next is opened, and the enclosing objects are finished last, from the
// inside out.
void ReadScenery(ContentData& out, JsonReader& r) {
    nlohmann::json root;
    if (!OpenFile(r, root)) return;
    JsonObjectReader top(r, &root, "");
    JsonObjectReader o = top.Object("scenery");
    Scenery_Data& s = out.scenery;
    ReadNatureRow(o, "trees", s.trees);
    ReadNatureRow(o, "mountains", s.mountains);

    JsonObjectReader clouds = o.Object("clouds");
    ReadSpritePair(clouds, "spriteArr", s.cloudSpriteArr);
    s.cloudSize = clouds.Vec2("size");
    JsonArrayReader layers = clouds.Array("layers");
    // The number of layers is free, unlike the fixed sprite pairs. Their order is kept, so the
    // first entry is the layer in front.
    s.cloudLayers.resize(layers.size());
    for (std::size_t i = 0; i < layers.size() && r.ok(); ++i) {
        JsonObjectReader l = layers.Object(i);
        s.cloudLayers[i].y = l.Float("y", -100, 100);
        // The floor of 0 allows clouds that stand still but none that drift to the left.
        s.cloudLayers[i].flowSpeed = l.Float("flowSpeed", 0, 1);
        l.Finish();
    }
    clouds.Finish();

    JsonObjectReader sky = o.Object("sky");
    ReadSpritePair(sky, "spriteArr", s.skySpriteArr);
    s.skySize = sky.Vec2("size");
    s.skySortingOrder = sky.Int("sortingOrder", -32768, 32767);
    sky.Finish();

    JsonObjectReader ground = o.Object("ground");
    s.groundSprite = ground.String("sprite");
    s.groundSize = ground.Vec2("size");
    s.groundTop = ground.Float("top", -100, 100);
    s.groundFrom = ground.Float("from", -1000, 1000);
    s.groundTo = ground.Float("to", -1000, 1000);
    s.groundSortingOrder = ground.Int("sortingOrder", -32768, 32767);
    ground.Finish();

    JsonObjectReader cam = o.Object("camera");
    SceneryCamera_Data& c = s.camera;
    c.orthographicSize = cam.Float("orthographicSize", 0.5, 1000);
    // Smoothing time, shake amount and decrease factor pass their current values as fallbacks, so
    // leaving them out keeps 0.3, 0.1 and 1 from SceneryCamera_Data; the lock flags have no
    // fallback here.
    c.smoothTime = cam.OptFloat("smoothTime", c.smoothTime, 0, 100);
    c.isUseSmoothing = cam.Bool("isUseSmoothing");
    c.isLockX = cam.Bool("isLockX");
    c.isLockY = cam.Bool("isLockY");
    c.isLockZ = cam.Bool("isLockZ");
    c.offSet = cam.Vec3("offSet");
    c.limitPos_Left = cam.Float("limitPos_Left", -1000, 1000);
    c.limitPos_Right = cam.Float("limitPos_Right", -1000, 1000);
    c.shakeAmount = cam.OptFloat("shakeAmount", c.shakeAmount, 0, 100);
    c.decreaseFactor = cam.OptFloat("decreaseFactor", c.decreaseFactor, kTiny, 1000);
    cam.Finish();
    o.Finish();
    top.Finish();
}

// Runs the file readers in the order of the table and stops at the first that fails, copying its
// message to error. By then out may be partly filled, so the caller passes in an object it can
// throw away.
bool ReadAll(const std::string& dir, ContentData& out, std::string& error) {
    using Reader = void (*)(ContentData&, JsonReader&);
    struct FileStep {
        const char* file;
        Reader read;
    };
    // A new data file needs one row here. The lambdas capture nothing, so they convert to the
    // plain function pointer of FileStep while fixing the flag that tells units from monsters.
    const FileStep steps[] = {
        {content_files::kTuning, ReadTuning},
        {content_files::kHero, ReadHero},
        {content_files::kHouse, ReadHouse},
        {content_files::kUnits, [](ContentData& c, JsonReader& r) { ReadUnits(c, r, false); }},
        {content_files::kMonsters, [](ContentData& c, JsonReader& r) { ReadUnits(c, r, true); }},
        {content_files::kFoods, ReadFoods},
        {content_files::kTrophies, ReadTrophies},
        {content_files::kSkills, ReadSkills},
        {content_files::kDrinks, ReadDrinks},
        {content_files::kStore, ReadStore},
        {content_files::kShells, ReadShells},
        {content_files::kEffects, ReadEffects},
        {content_files::kCaptions, ReadCaptions},
        {content_files::kScenery, ReadScenery},
    };
    for (const FileStep& step : steps) {
        // A fresh reader for each file, so the ok state and the error belong to that file alone.
        JsonReader r(ContentFileLabel(dir, step.file));
        step.read(out, r);
        if (!r.ok()) {
            error = r.error();
            return false;
        }
    }
    return true;
}

}  // namespace

// Builds the path of a data file: "content" and "content/" both give "content/data/" plus the
// name, and an empty directory gives a path that starts at "data/". With an empty file name the
// result is the data directory itself, which LoadContent uses in its messages.
std::string ContentFileLabel(std::string_view contentDir, std::string_view file) {
    std::string s(contentDir);
    if (!s.empty() && s.back() != '/') s += '/';
    s += "data/";
    s += file;
    return s;
}

std::string DefaultContentDir() { return COOPRAID_CONTENT_DIR; }

// Loads all or nothing. The files are read into a local object, which is validated as a whole and
// moved into out only at the end, so after a false result out still holds what it had before and
// error says why.
bool LoadContent(const std::string& contentDir, ContentData& out, std::string& error) {
    // Removes the message of an earlier attempt, so the text is empty after a successful load.
    error.clear();
    try {
        ContentData content;
        content.contentDir = contentDir;
        if (!ReadAll(contentDir, content, error)) return false;
        // Runs after all the files are read, because its checks compare records across them.
        if (!ValidateContent(content, error)) return false;
        out = std::move(content);
        return true;
    } catch (const std::exception& e) {
        // Exceptions are turned into the same false result and message as ordinary failures, so
        // callers have one way to handle both. The file being read is not known at this point, so
        // the message names the data directory.
        error = ContentFileLabel(contentDir, "") + ": " + e.what();
    } catch (...) {
        error = ContentFileLabel(contentDir, "") + ": unexpected failure";
    }
    return false;
}
