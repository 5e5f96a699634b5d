/*
 * Turns a skill id and level into the text of the information panel. PrintSelectCardInfo_Func
 * reads the level from the profile, and Description fills the catalogue's text with the figures
 * PlaceholderValues works out. Skill lookups go through Record, whose null answer for a bad id or
 * an absent catalogue leads to empty results.
 */
#include "lobby/SkillInfo_Script.h"

#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "lobby/RoomWidgets.h"
#include "lobby/SkillCard_Script.h"
#include "platform/scene_object.h"
#include "platform/text_format.h"
#include "platform/ui.h"

namespace {
const Skill_Data* Record(std::int32_t id) {
    const DataBase_Manager* db = DataBase_Manager::Instance;
    if (!db || id < 0 || id >= static_cast<std::int32_t>(db->skillDataArr().size())) return nullptr;
    return &db->skillDataArr()[static_cast<std::size_t>(id)];
}
}  // namespace

void SkillInfo_Script::Init_Func(HeroManagement_Script* _heroManagementClass) {
    heroManagementClass = _heroManagementClass;
    if (SceneObject* n = gameObject()->Find("Name")) nameText = n->GetComponent<Text>();
    if (SceneObject* d = gameObject()->Find("Desc")) descText = d->GetComponent<Text>();
}

// With an initValue of 10 and an upgradeValue of 2, level 3 gives 10 + 2 × 2 = 14 and level 1
// plain 10. An unknown skill gives ten zeros.
std::array<float, 10> SkillInfo_Script::PlaceholderValues(std::int32_t skillID, std::int32_t level) {
    std::array<float, 10> v{};
    const Skill_Data* r = Record(skillID);
    if (!r) return v;
    // The battle's own rule: the figure at level L is init + upgrade × (L − 1), so the room
    // describes the level the skill has, not the next one.
    for (std::size_t i = 0; i < v.size() && i < r->skillVarArr.size(); ++i)
        v[i] = r->skillVarArr[i].initValue + r->skillVarArr[i].upgradeValue * static_cast<float>(level - 1);
    return v;
}

std::string SkillInfo_Script::Description(std::int32_t skillID, std::int32_t level, int languageID) {
    const Skill_Data* r = Record(skillID);
    if (!r) return {};
    std::array<float, 10> v = PlaceholderValues(skillID, level);
    // Five of the ten values reach the text. languageID indexes the array directly, so it must be
    // a valid language.
    return FormatText(r->skillDescArr[languageID], {v[0], v[1], v[2], v[3], v[4]});
}

// Without a card, record or profile the panel keeps its previous text.
void SkillInfo_Script::PrintSelectCardInfo_Func(const SkillCard_Script* card) {
    if (!card) return;
    const Skill_Data* r = Record(card->cardID);
    const Player_Data* p = Player_Data::Instance;
    if (!r || !p) return;
    const std::int32_t level = p->GetSkillLevel_Func(card->cardID);
    const int lang = RoomWidgets::Lang();
    RoomWidgets::SetText(nameText, r->skillNameArr[lang] + " Lv." + std::to_string(level));
    RoomWidgets::SetText(descText, Description(card->cardID, level, lang));
}
