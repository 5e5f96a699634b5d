/*
 * Gathers what the lobby shows of a unit or of the hero into one value, so a screen can fill its
 * texts from a single call. Unit and Hero both take names and pictures from the catalogue, then
 * add the player's progress. If the data for a step is missing they return what has been filled so
 * far. Nothing is cached, so a caller must ask again after an upgrade to see the new figures.
 */
#include "lobby/LobbyFigures.h"

#include "data/CharacterFigures.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"

namespace LobbyFigures {

std::int32_t UnitCount() {
    return DataBase_Manager::Instance ? DataBase_Manager::Instance->GetUnitMaxNum_Func() : 0;
}

bool Food3RaisesSpawnLimit(std::int32_t unitID) { return Player_Data::Food3RaisesSpawnLimit(unitID); }

UnitShown Unit(std::int32_t unitID) {
    UnitShown u;
    const DataBase_Manager* db = DataBase_Manager::Instance;
    // known is set only past this check, so a caller can tell a bad id from a real unit.
    if (!db || unitID < 0 || unitID >= db->GetUnitMaxNum_Func()) return u;
    const auto i = static_cast<std::size_t>(unitID);
    const UnitTemplate_Data& t = db->unitDataObjArr()[i];
    const Unit_Data& r = db->unitDataArr()[i];
    const int lang = DataBase_Manager::LanguageID();
    u.known = true;
    u.unitID = unitID;
    u.unlockLevel = t.unlockLevel;
    u.name = r.charNameArr[lang];
    u.desc = r.charDescArr[lang];
    // A kind without a card picture of its own is shown with its unit sprite.
    u.cardSprite = std::string(r.cardSprite.empty() ? r.unitSprite : r.cardSprite);
    u.cardPortraitPos = r.cardPortraitPos;
    u.cardImageSize = r.cardImageSize;
    u.imagePivotAxisY = r.imagePivotAxisY;
    u.shadowSize = r.shadowSize;
    u.feedImageSize = t.feedImageSize;
    u.charGrade = t.charGrade;
    u.charGradeIncrease = t.charGradeIncrease;
    // Two common foods, then rare, then legendary: the same column order as foodLevel below.
    u.needFood = {t.NeedCommonFood1, t.NeedCommonFood2, t.NeedRareFood, t.NeedLegendFood};
    u.food3IsSpawnLimit = Food3RaisesSpawnLimit(unitID);
    // Level-1 figures until the profile has the kind.
    u.attackValue = r.attackValue;
    u.attackRate_Max = r.attackRate;
    u.healthPoint_Max = r.healthPoint;
    u.criticalPercent = r.criticalPercent;
    u.spawnInterval = r.spawnInterval;
    u.spawnNum_Limit = r.spawnNum_Limit;
    const Player_Data* p = Player_Data::Instance;
    // A kind the profile has no record for keeps the catalogue figures set above.
    if (!p || i >= p->playerUnitDataArr.size()) return u;
    const PlayerUnit_ClassData& d = p->playerUnitDataArr[i];
    u.isHave = d.isHave;
    u.level = d.unitLevel;
    u.foodLevel = {d.unitFood0Level, d.unitFood1Level, d.unitFood2Level, d.unitFood3Level};
    if (const CharacterFigures* s = d.unitClass) {
        // The kind's sample: what the next battle copies.
        u.attackValue = s->attackValue;
        u.attackRate_Max = s->attackRate_Max;
        u.healthPoint_Max = s->healthPoint_Max;
        u.criticalPercent = s->criticalPercent;
        u.spawnInterval = s->spawnInterval;
        u.spawnNum_Limit = s->spawnNum_Limit;
    } else {
        // Without a sample the profile's stored figures for the level are used. The attack rate is
        // not among them and stays at the catalogue's value.
        u.attackValue = d.attackValue_RelativeLevel;
        u.healthPoint_Max = d.healthPoint_RelativeLevel;
        u.criticalPercent = d.criticalPercent_RelativeLevel;
        u.spawnInterval = d.spawnInterval_RelativeLevel;
        u.spawnNum_Limit = d.spawnNum_Limit_RelativeLevel;
    }
    return u;
}

HeroShown Hero() {
    HeroShown h;
    const DataBase_Manager* db = DataBase_Manager::Instance;
    const Player_Data* p = Player_Data::Instance;
    if (!db) return h;
    h.name = db->heroData().unitName;
    h.desc = db->heroData().unitDesc;
    h.sprite = db->heroObj().unitSprite;
    h.feedImagePos = db->heroObj().feedImagePos;
    h.feedImageSize = db->heroObj().feedImageSize;
    // Without a profile or hero object the name, description and pictures are still filled, while
    // the level and combat figures keep HeroShown's defaults.
    if (!p || !p->heroClass) return h;
    h.level = p->heroLevel();
    h.attackValue = p->heroClass->attackValue;
    h.attackRate_Max = p->heroClass->attackRate_Max;
    h.healthPoint_Max = p->heroClass->healthPoint_Max;
    h.criticalPercent = p->heroClass->criticalPercent;
    return h;
}

}  // namespace LobbyFigures
