/*
 * Runs the hero room: it builds the widgets and skill cards once, shows the hero's figures, keeps
 * one chosen skill per grade and spends minerals on skill levels. Card s belongs to grade s / 2.
 * selectCardClass is the card that the info panel, price and upgrade act on, while
 * selectCardClassArr holds the choice of each grade. LevelUpBtnActive blocks further upgrades
 * while the banner plays. SceneActive drops when the feeding room opens and returns once
 * ReturnUI_Func has brought the hero picture home.
 */
#include "lobby/HeroManagement_Script.h"

#include <optional>

#include "core/TranslationSystem_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "lobby/LobbyFigures.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/RoomWidgets.h"
#include "lobby/SkillCard_Script.h"
#include "lobby/SkillGrade_Script.h"
#include "lobby/SkillInfo_Script.h"
#include "platform/settings_store.h"
#include "platform/text_format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "services/TutorialSystem_Manager.h"

using namespace RoomWidgets;

namespace {

Player_Data* P() { return Player_Data::Instance; }

// Without a profile, or with an index outside its records, the card gets a default record instead.
PlayerSkill_Data RecordCopy(std::int32_t s) {
    const Player_Data* p = P();
    if (p && s >= 0 && s < static_cast<std::int32_t>(p->skillDataArr.size())) return p->skillDataArr[static_cast<std::size_t>(s)];
    return {};
}

constexpr Color kOff{0.4f, 0.4f, 0.4f, 1};
constexpr float kFeedScale = 1.4f;  // the hero picture while the feeding room is open

}  // namespace

void HeroManagement_Script::InitUI_Func() {
    skillCardGroupTrf = Widget("Cards");
    gradeGroupTrf = Widget("Grades");
    skillLevelUpCostTest = WidgetOf<Text>("SkillInfo/Upgrade/Cost/Text");
    skillUpgradeBtn = WidgetOf<Image>("SkillInfo/Upgrade");
    upgradeText = WidgetOf<Text>("SkillInfo/Upgrade/Label");
    heroImage = WidgetOf<Image>("Display/Picture");
    // Taken before a tween can move the picture; RotateUnitImage_Func measures from this point and
    // ReturnUI_Func goes back to it.
    if (heroImage) pictureHome_ = heroImage->gameObject()->transform().localPosition();
    // Slots 0 to 5 are the stat values, 6 the level and name, 7 the description; PrintInfoUI_Func
    // writes by the same indexes.
    for (int i = 0; i < 6; ++i) heroInfoTextArr[static_cast<std::size_t>(i)] = WidgetOf<Text>("Info/Stats/" + std::to_string(i) + "/Value");
    heroInfoTextArr[6] = WidgetOf<Text>("Info/Name");
    heroInfoTextArr[7] = WidgetOf<Text>("Info/Desc");
    feedText = WidgetOf<Text>("Feed/Label");
    backText = WidgetOf<Text>("Back/Label");
    LevelupText = WidgetOf<Text>("Banner");
    if (SceneObject* info = Widget("SkillInfo")) {
        skillInfoClass = info->AddComponent<SkillInfo_Script>();
        skillInfoClass->Init_Func(this);
    }
    // The grades must exist before InitCards runs, since it unlocks them through skillGradeArr.
    for (int g = 0; g < 5 && gradeGroupTrf; ++g) {
        SceneObject* o = gradeGroupTrf->GetChild(g);
        if (!o) continue;
        SkillGrade_Script* grade = o->AddComponent<SkillGrade_Script>();
        grade->Init_Func(this, g);
        skillGradeArr[static_cast<std::size_t>(g)] = grade;
    }
    for (int s = 0; s < 10 && skillCardGroupTrf; ++s) {
        SceneObject* o = skillCardGroupTrf->GetChild(s);
        if (!o) continue;
        SkillCard_Script* card = o->AddComponent<SkillCard_Script>();
        skillCardClassArr[static_cast<std::size_t>(s)] = card;
        if (Button* b = o->GetComponent<Button>()) {
            b->onClick.push_back([card] {
                PlaySfx(SoundType::SFX_btn_press);
                card->OnButton_Func();
            });
            b->actionBound = true;
        }
    }
    // Which skills are owned is the profile's rule (it reads the saved progress at load); the
    // cards follow its records. A grade reached since the last start gets its first choice
    // saved here; all of them land in one commit, so a kill never leaves some chosen.
    std::optional<SettingsStore::Transaction> group;
    // Optional, because without a save store the cards are still set up, only with no group to
    // commit.
    if (SaveSystem_Manager* save = SaveSystem_Manager::Instance; save && save->store) group.emplace(*save->store);
    InitCards(true);
    if (group) group->Commit();
    Relocalize_Func();
    BindAction(gameObject(), "SkillLevelUp", [this] { SkillLevelUp_Func(); });
    BindAction(gameObject(), "OnFeedingRoom", [this] { OnFeedingRoom_Func(); });
    if (LevelupText) LevelupText->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

// With pressChosen the choices come from the profile's saved skill ids. Without it the choices
// already in selectCardClassArr stand, and only empty places are filled.
void HeroManagement_Script::InitCards(bool pressChosen) {
    for (int s = 0; s < 10; ++s) {
        SkillCard_Script* card = skillCardClassArr[static_cast<std::size_t>(s)];
        if (!card) continue;
        // Each card is read from the profile again, so a skill unlocked since the last visit shows
        // up on entry.
        card->Init_Func(this, s, RecordCopy(s));
        // Either card opens its grade: cards 6 and 7 both lead to grade 3.
        if (card->isUnlock && skillGradeArr[static_cast<std::size_t>(s / 2)]) skillGradeArr[static_cast<std::size_t>(s / 2)]->UnlockGrade_Func();
    }
    // Forgets the last visit's selection, so the first card selected now finds no older one to
    // deselect.
    selectCardClass = nullptr;
    const Player_Data* p = P();
    for (int g = 0; g < 5; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        // Grade g owns cards 2g and 2g + 1; for grade 3 the upper card is 6.
        SkillCard_Script* upper = skillCardClassArr[gi * 2];
        if (pressChosen && p && p->selectSkillIDArr[gi] >= 0 && p->selectSkillIDArr[gi] < 10) {
            selectCardClassArr[gi] = skillCardClassArr[static_cast<std::size_t>(p->selectSkillIDArr[gi])];
        } else if (!selectCardClassArr[gi] && upper && upper->isUnlock) {
            // A grade with no choice falls back to its upper card. If that is still locked the
            // place stays null and the grade is passed over below.
            selectCardClassArr[gi] = upper;
        }
        // The chosen card of each grade is pressed again: it marks the grade and fills the panel.
        if (SkillCard_Script* chosen = selectCardClassArr[gi]; chosen && chosen->isUnlock) chosen->OnButton_Func();
    }
    // The panel shows the first grade's choice.
    SkillCard_Script* first = selectCardClassArr[0];
    // Later grades pressed in the loop have taken over the panel, so the first grade's card is
    // pressed once more, unless it is still the selected one.
    if (first && first->isUnlock && first != selectCardClass) first->OnButton_Func();
}

void HeroManagement_Script::EnterUI_Func(std::int32_t) {
    gameObject()->SetActive(true);
    PlayOpen_Func();
    isActive = true;
    SceneActive = true;
    // Frees the upgrade button even if the room was left before the banner's callback came.
    LevelUpBtnActive = true;
    Player_Data* p = P();
    if (p) p->mainLobbyActive = false;
    InitCards(false);
    PrintInfoUI_Func();
    if (LevelupText) LevelupText->gameObject()->SetActive(false);
    if (p && !p->isTutorial_Skill && TutorialSystem_Manager::Instance)
        TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::Skill, true);
}

void HeroManagement_Script::Exit_Func() {
    isActive = false;
    SceneActive = false;
    if (P()) P()->mainLobbyActive = true;
    gameObject()->SetActive(false);
}

bool HeroManagement_Script::BackKeyCloses() const {
    const Player_Data* p = P();
    // Not while the feeding room is over it: that room takes the key.
    const LobbyUI_Parent* feeding = lobbyManager ? lobbyManager->feedingRoomClass : nullptr;
    // Without a profile, or before the skill tutorial is done, the key does not close the room. A
    // missing lobby manager counts as no feeding room being open.
    return p && TutorialSystem_Manager::IsDone(p->isTutorial_Skill) && !(feeding && feeding->gameObject()->activeSelf());
}

void HeroManagement_Script::SelectSkillCard_Func(SkillCard_Script* card) {
    if (!card) return;
    // Must come before the pointer is replaced, or the old card could no longer be reached.
    if (selectCardClass) selectCardClass->DeselectCard_Func(selectCardClass);
    // Set before the panel is refreshed, because the price and the button colour are worked out
    // from selectCardClass.
    selectCardClass = card;
    PrintCardInfo_Func(card);
    ResetLevelUpBtn_Func();
    // The flag passed on tells the two cards of a grade apart: true for an even id such as 4,
    // false for 5.
    if (SkillGrade_Script* g = card->grade >= 0 && card->grade < 5 ? skillGradeArr[static_cast<std::size_t>(card->grade)] : nullptr)
        g->SelectSkill_Func(card->cardID % 2 == 0);
    selectCardClassArr[static_cast<std::size_t>(card->grade)] = card;
}

void HeroManagement_Script::PrintCardInfo_Func(SkillCard_Script* card) {
    if (!card) card = skillCardClassArr[0];
    if (skillInfoClass) skillInfoClass->PrintSelectCardInfo_Func(card);
    PrintSkillUpCost_Func(card ? card->cardID : 0);
    if (card && P() && card->levelText) card->levelText->text = "Lv." + std::to_string(P()->GetSkillLevel_Func(card->cardID));
}

void HeroManagement_Script::PrintSkillUpCost_Func(std::int32_t) {
    const Player_Data* p = P();
    if (!selectCardClass || !p) return;
    if (p->GetSkillLevel_Func(selectCardClass->cardID) >= kMaxSkillLevel)
        SetText(skillLevelUpCostTest, "MAX");
    else
        SetText(skillLevelUpCostTest, std::to_string(p->GetSkillUpCost_Func(selectCardClass->cardID)));
}

void HeroManagement_Script::ResetLevelUpBtn_Func() {
    Player_Data* p = P();
    if (!selectCardClass || !p) return;
    // The final true only asks whether the minerals suffice; SkillLevelUp_Func passes false to
    // spend them.
    bool ok = p->PayWealth_Func(WealthType::Mineral, p->GetSkillUpCost_Func(selectCardClass->cardID), Player_Data::kHeroId, true) &&
              p->GetSkillLevel_Func(selectCardClass->cardID) < kMaxSkillLevel;
    SetColor(skillUpgradeBtn, ok ? Color::White() : kOff);
    SetColor(skillLevelUpCostTest, ok ? Color{0.169f, 0.106f, 0.071f, 1} : kOff);
}

void HeroManagement_Script::SkillLevelUp_Func() {
    Player_Data* p = P();
    if (!LevelUpBtnActive || !selectCardClass || !p) return;
    const std::int32_t id = selectCardClass->cardID;
    // Checked before paying, so a skill at level 20 costs nothing more.
    if (p->GetSkillLevel_Func(id) >= kMaxSkillLevel) return;
    // Read before LevelUpSkill_Func runs, so the price is that of the level being left.
    const std::int32_t cost = p->GetSkillUpCost_Func(id);
    if (p->PayWealth_Func(WealthType::Mineral, cost, Player_Data::kHeroId, false)) {
        p->LevelUpSkill_Func(id, -1);
        PrintCardInfo_Func(selectCardClass);
        // Further presses return early until Levelup_deFunc, called by the banner, sets this back.
        LevelUpBtnActive = false;
        PlayBanner(LevelupText, [this] { Levelup_deFunc(); });
        PlaySfx(SoundType::SFX_UI_ItemAdded);
    }
    // Also runs after a refused payment, so the button's colour matches the minerals and level as
    // they now stand.
    ResetLevelUpBtn_Func();
}

void HeroManagement_Script::Levelup_deFunc() {
    if (LevelupText) {
        LevelupText->gameObject()->SetActive(false);
        // The banner goes back to full size so that its next showing starts from there.
        LevelupText->gameObject()->transform().SetLocalScale({1, 1, 1});
    }
    LevelUpBtnActive = true;
}

void HeroManagement_Script::PrintInfoUI_Func() {
    LobbyFigures::HeroShown h = LobbyFigures::Hero();
    auto at = [this](int i) { return heroInfoTextArr[static_cast<std::size_t>(i)]; };
    SetText(at(0), FormatInt(static_cast<long long>(h.attackValue), "N0"));
    SetText(at(1), FormatFloat(h.attackRate_Max, "F2") + " s");
    SetText(at(2), "-");
    SetText(at(3), FormatInt(static_cast<long long>(h.healthPoint_Max), "N0"));
    SetText(at(4), FormatFloat(h.criticalPercent, "N0") + " %");
    SetText(at(5), "-");
    SetText(at(6), "Lv." + std::to_string(h.level) + " " + h.name);
    SetText(at(7), h.desc);
    // Set only while the picture has no sprite; later refreshes, such as those after a level-up,
    // leave it alone.
    if (heroImage && heroImage->sprite.empty()) SetSprite(heroImage, h.sprite);
}

void HeroManagement_Script::OnFeedingRoom_Func() {
    PlaySfx(SoundType::SFX_btn_press);
    RotateUnitImage_Func();
    if (lobbyManager) lobbyManager->Enter_Func(LobbyState::FeedingRoom, Player_Data::kHeroId);
    SceneActive = false;
}

void HeroManagement_Script::RotateUnitImage_Func() {
    if (!heroImage) return;
    SceneObject* o = heroImage->gameObject();
    Image* img = heroImage;
    LobbyFigures::HeroShown h = LobbyFigures::Hero();
    // Ends a return still in progress, so two sets of tweens do not pull the picture in opposite
    // directions.
    KillTweensOf(o);
    DORotate(o->transform(), {0, 180, 0}, 0.5f);
    // The fade is tied to the picture's object, so the KillTweensOf in ReturnUI_Func stops it as
    // well.
    TweenTo([img] { return img->color; }, [img](Color c) { img->color = c; }, Color{0, 0, 0, 1}, 0.5f, o);
    // Grown about its feet (the authored offset moves it sideways), so it stays clear of the
    // figures below it.
    const RectTransform* r = o->GetComponent<RectTransform>();
    // Half of the added height: a picture 300 px high grows to 420, so lifting it by 60 keeps its
    // lower edge in place.
    const float grow = r ? r->sizeDelta.y * 0.5f * (kFeedScale - 1) : 0;
    DOLocalMove(o->transform(), {pictureHome_.x + h.feedImagePos.x, pictureHome_.y + grow, 0}, 0.5f);
    // The canvas draws no turn about y: the mirrored scale shows the picture turned away.
    DOScale(o->transform(), Vector3{-kFeedScale, kFeedScale, 1}, 0.5f);
}

void HeroManagement_Script::ReturnUI_Func() {
    if (!heroImage) return;
    SceneObject* o = heroImage->gameObject();
    Image* img = heroImage;
    KillTweensOf(o);
    DORotate(o->transform(), {0, 0, 0}, 0.5f);
    TweenTo([img] { return img->color; }, [img](Color c) { img->color = c; }, Color::White(), 0.5f, o);
    DOLocalMove(o->transform(), pictureHome_, 0.5f);
    // The room counts as active again only when the picture is back at its normal size.
    DOScale(o->transform(), Vector3{1, 1, 1}, 0.5f).SetEase(Ease::OutExpo).OnComplete([this] { OnSceneActive(); });
    PrintInfoUI_Func();
}

void HeroManagement_Script::OnSceneActive() {
    // The room may have been closed during the 0.5 s return; its flag must then stay down.
    if (isActive) SceneActive = true;
}

void HeroManagement_Script::LevelUp_Func() {
    if (!heroImage) return;
    Transform& t = heroImage->gameObject()->transform();
    // The room's own scale is the base. At 1 the picture stretches to 2.1 and settles at 1.4, the
    // size it has while feeding. Only y is touched, so the mirrored x scale survives.
    const float h = gameObject()->transform().localScale().y;
    Sequence s = NewSequence(heroImage->gameObject());
    s.Append(DOScaleY(t, h * 1.5f * kFeedScale, 0.2f));
    s.Append(DOScaleY(t, h * kFeedScale, 0.2f));
    PrintInfoUI_Func();
}

void HeroManagement_Script::Relocalize_Func() {
    // Without a translation manager the labels keep their present text.
    if (const TranslationSystem_Manager* t = T()) {
        SetText(feedText, t->Feed());
        SetText(backText, t->Back());
        SetText(upgradeText, t->Upgrade());
    }
}
