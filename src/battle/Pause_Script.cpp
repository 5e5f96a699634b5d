/*
 * Runs the pause panel: Init_Func finds its parts by path, fills in the translated labels, binds
 * the buttons and hides it. Active_Func then shows it and stops the game's clock, and either
 * Resume_Func or Retreat_Func starts the clock again, tells the battle manager and hides the
 * panel. The sound switches write to the player's data and then have the sound system apply it.
 */
#include "battle/Pause_Script.h"

#include "battle/Battle_Manager.h"
#include "core/TranslationSystem_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "services/SoundSystem_Manager.h"

namespace {
// A missing object or one without a Text gives null, which is why the labels are tested before
// use.
Text* TextAt(SceneObject* root, std::string_view path) {
    SceneObject* o = root->Find(path);
    return o ? o->GetComponent<Text>() : nullptr;
}
}  // namespace

void Pause_Script::Init_Func(Battle_Manager* _battleManager) {
    battleManager = _battleManager;
    SceneObject* o = gameObject();
    o->transform().SetLocalPosition({0, 0, 0});
    if (RectTransform* r = o->GetComponent<RectTransform>()) r->anchoredPosition = {0, 0};
    creditObj = o->Find("Credits");
    titleTextArr = {TextAt(o, "Title"), TextAt(o, "Shadow")};
    resumeText = TextAt(o, "Resume/Label");
    surrenderText = TextAt(o, "Surrender/Label");
    devText = TextAt(o, "CreditsBtn/Label");
    bgmText = TextAt(o, "Bgm/Label");
    sfxText = TextAt(o, "Sfx/Label");
    bgmObj = o->Find("Bgm/Switch/On");
    sfxObj = o->Find("Sfx/Switch/On");
    // Without a translation manager the labels keep the text they already have.
    if (const TranslationSystem_Manager* t = TranslationSystem_Manager::Instance) {
        for (Text* title : titleTextArr)
            if (title) title->text = t->Pause();
        if (resumeText) resumeText->text = t->War();
        if (surrenderText) surrenderText->text = t->Fried();
        if (bgmText) bgmText->text = t->Bgm();
        if (sfxText) sfxText->text = t->Sfx();
    }
    ShowSwitches_Func();
    // Bound once: Init_Func runs once, with the battle manager's start-up.
    BindAction(o, "Resume", [this] { Resume_Func(); });
    BindAction(o, "Retreat", [this] { Retreat_Func(); });
    // The switch's own On object serves as the current state, so a press asks for the opposite of
    // what is displayed; if that object is missing, a press asks for on.
    BindAction(o, "ToggleBgm", [this] { SetBGM_Func(!(bgmObj && bgmObj->activeSelf())); });
    BindAction(o, "ToggleSfx", [this] { SetSFX_Func(!(sfxObj && sfxObj->activeSelf())); });
    BindAction(o, "Settings", [this] {
        // Looked up at the press, not at binding, so the callback may be set after Init_Func.
        if (openSettings) openSettings();
    });
    BindAction(o, "Credits", [this] {
        if (creditObj) creditObj->SetActive(!creditObj->activeSelf());
    });
    o->SetActive(false);
}

bool Pause_Script::isShown() const { return gameObject()->activeSelf(); }

void Pause_Script::ShowSwitches_Func() {
    const Player_Data* p = Player_Data::Instance;
    // With no player data both switches show as off.
    if (bgmObj) bgmObj->SetActive(p && p->isBgmOn);
    if (sfxObj) sfxObj->SetActive(p && p->isSfxOn);
}

void Pause_Script::Active_Func() {
    gameObject()->SetActive(true);
    if (creditObj) creditObj->SetActive(false);
    // The panel's own pop runs in real time: the game's clock stops here.
    Transform& t = gameObject()->transform();
    // Reopened within 0.22 s, the panel could still be growing from the last time; that pop is
    // ended before the scale goes back to 0.85.
    KillTweensOf(gameObject());
    t.SetLocalScale({0.85f, 0.85f, 1});
    DOScale(t, Vector3{1, 1, 1}, 0.22f).SetEase(Ease::OutCubic).SetUpdate(true);
    // The scale stays 0 until Resume_Func or Retreat_Func; hiding the panel by another path would
    // leave the game frozen.
    Time::SetTimeScale(0);
}

void Pause_Script::Resume_Func() {
    Time::SetTimeScale(1);
    if (battleManager) battleManager->Resume_Func();
    gameObject()->SetActive(false);
}

void Pause_Script::Retreat_Func() {
    // Time runs again before the defeat, so the result's one-second wait can end.
    Time::SetTimeScale(1);
    if (battleManager) battleManager->GameOver_Func(true);
    gameObject()->SetActive(false);
}

// A switch turned on is heard again at the level it had before it was turned off.
void Pause_Script::SetBGM_Func(bool _isON) {
    if (bgmObj) bgmObj->SetActive(_isON);
    if (Player_Data* p = Player_Data::Instance) p->SetBgmOn_Func(_isON);
    // Music switched on starts again from its beginning (it was stopped), as the switch always did.
    if (SoundSystem_Manager* s = SoundSystem_Manager::Instance) s->ApplySoundSettings_Func();
}

// Keeps the order of SetBGM_Func: the switch, the stored setting, then the sound system. The last
// call is handed no value, so the setting has to be stored before it.
void Pause_Script::SetSFX_Func(bool _isON) {
    if (sfxObj) sfxObj->SetActive(_isON);
    if (Player_Data* p = Player_Data::Instance) p->SetSfxOn_Func(_isON);
    if (SoundSystem_Manager* s = SoundSystem_Manager::Instance) s->ApplySoundSettings_Func();
}
