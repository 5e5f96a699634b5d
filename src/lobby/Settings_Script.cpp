/*
 * Init_Func finds the widgets once and wires sliders and buttons to the setters; a setter hands
 * its choice to the profile or the game manager and then refreshes the controls. Open_Func and
 * Close_Func borrow the profile's main-lobby flag and give it back. The status line is kept as a
 * message kind and an argument, so it can be formatted again after a language change. A successful
 * import sets importDone, after which the setters, export and import return early and closing
 * quits the game.
 */
#include "lobby/Settings_Script.h"

#include <algorithm>
#include <ctime>

#include "core/Game_Manager.h"
#include "core/TranslationSystem_Manager.h"
#include "data/Player_Data.h"
#include "data/ProfileFiles.h"
#include "data/SaveSystem_Manager.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/RoomWidgets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "services/SoundSystem_Manager.h"

Settings_Script* Settings_Script::Instance = nullptr;

using RoomWidgets::T;

namespace {

void Show(SceneObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

// The folder that holds the save file; without a save store the path is empty.
std::filesystem::path SaveFolder() {
    const SaveSystem_Manager* s = SaveSystem_Manager::Instance;
    return s && s->store ? s->store->FilePath().parent_path() : std::filesystem::path();
}

}  // namespace

Settings_Script::~Settings_Script() {
    // Only the registered panel clears the pointer, so destroying an older one leaves a newer one
    // reachable.
    if (Instance == this) Instance = nullptr;
}

// Paths are relative to the panel. A missing widget is logged and returned as null, so callers
// have to check before using it.
SceneObject* Settings_Script::W(const char* path) const {
    SceneObject* o = gameObject()->Find(path);
    if (!o) LogBug(std::string("화면에 위젯이 없습니다: Settings/") + path);
    return o;
}

void Settings_Script::Init_Func() {
    Instance = this;
    auto slider = [&](const char* path) {
        SceneObject* o = W(path);
        return o ? o->GetComponent<Slider>() : nullptr;
    };
    auto text = [&](const char* path) {
        SceneObject* o = W(path);
        return o ? o->GetComponent<Text>() : nullptr;
    };
    musicSlider_ = slider("Music/Slider");
    effectSlider_ = slider("Effects/Slider");
    musicValue_ = text("Music/Value");
    effectValue_ = text("Effects/Value");
    messageText_ = text("Message");
    koMark_ = W("Language/Korean/Mark");
    enMark_ = W("Language/English/Mark");
    normalMark_ = W("TextSize/Normal/Mark");
    largeMark_ = W("TextSize/Large/Mark");
    motionOn_ = W("Motion/Switch/On");
    // Heard while the finger moves; saved (and the switch set) where it lets go, so a drag down to
    // 0 keeps the level it started from as the one the switch brings back.
    auto preview = [this](Slider* s, Text* shown, bool music) {
        s->onValueChanged.push_back([this, shown, music](int v) {
            if (importDone) return;
            if (SoundSystem_Manager* sound = SoundSystem_Manager::Instance) sound->PreviewVolume_Func(music, v);
            if (shown) shown->text = std::to_string(v);
        });
    };
    if (musicSlider_) {
        preview(musicSlider_, musicValue_, true);
        musicSlider_->onValueCommitted.push_back([this](int v) { SetMusicVolume_Func(v); });
    }
    if (effectSlider_) {
        preview(effectSlider_, effectValue_, false);
        effectSlider_->onValueCommitted.push_back([this](int v) { SetEffectVolume_Func(v); });
    }
    SceneObject* o = gameObject();
    // The sliders take presses and drags through their own buttons; a click there is no action.
    BindAction(o, "MusicVolume", [] {});
    BindAction(o, "EffectVolume", [] {});
    BindAction(o, "CloseSettings", [this] { Close_Func(); });
    // The button's argument makes the choice: `en` gives language 1 and every other code gives 0.
    // TextSize below works the same way, with `large` against everything else.
    BindAction(o, "Language", [this](std::string_view code) { SetLanguage_Func(code == "en" ? 1 : 0); });
    BindAction(o, "TextSize", [this](std::string_view size) { SetLargeText_Func(size == "large"); });
    BindAction(o, "ToggleReducedMotion", [this] {
        const Player_Data* p = Player_Data::Instance;
        // The new value is the opposite of what the profile holds now, not of what the switch
        // shows. With no profile it comes out as true.
        SetReducedMotion_Func(!(p && p->isReducedMotion));
    });
    BindAction(o, "ExportSave", [this] { Export_Func(); });
    BindAction(o, "ImportSave", [this] { Import_Func(); });
    o->SetActive(false);
}

bool Settings_Script::isShown() const { return gameObject()->activeSelf(); }

// Closing hides the panel at once, so isShown alone would already be false for code that looks at
// the same key release later in the frame. The stored frame number keeps the key claimed until
// that frame ends.
bool Settings_Script::HoldsBackKey() const { return isShown() || closedFrame_ == Time::frameCount(); }

void Settings_Script::Open_Func() {
    // A second opening must stop here: it would read the flag already cleared below, and
    // mainLobbyWasActive_ would lose the true that Close_Func has to put back.
    if (isShown()) return;
    Player_Data* p = Player_Data::Instance;
    // The main lobby must not read the back key as a quit press while the panel covers it.
    mainLobbyWasActive_ = p && p->mainLobbyActive;
    if (p) p->mainLobbyActive = false;
    message_ = Message::None;
    gameObject()->SetActive(true);
    ShowValues_Func();
    ShowMessage_Func();
}

void Settings_Script::Close_Func() {
    if (!isShown()) return;
    if (importDone) {
        // The run still holds the profile from before the import; only a new start reads the new one.
        Engine::Current().device().Quit();
        // The panel stays up and onClosed is not called, since the game is about to end.
        return;
    }
    gameObject()->SetActive(false);
    closedFrame_ = Time::frameCount();
    // Puts back what Open_Func found instead of plain true, so a panel opened while the flag was
    // false leaves it false.
    if (Player_Data* p = Player_Data::Instance) p->mainLobbyActive = mainLobbyWasActive_;
    // Called last, when the panel is hidden and the flag restored, so the opener's redraw sees the
    // final state.
    if (onClosed) onClosed();
}

void Settings_Script::Update() {
    if (!isShown() || !Engine::Current().input().GetKeyUp(27)) return;
    // The release that closed the panel must not count towards quitting from the main lobby.
    if (Lobby_Manager::Instance) Lobby_Manager::Instance->backKeyUsedFrame = Time::frameCount();
    Close_Func();
}

void Settings_Script::ShowValues_Func() {
    const Player_Data* p = Player_Data::Instance;
    if (!p) return;
    // The sliders show what is heard: a switched-off sound stands at 0.
    if (musicSlider_) musicSlider_->SetValue(p->HeardMusicVolume(), false);
    if (effectSlider_) effectSlider_->SetValue(p->HeardEffectVolume(), false);
    if (musicValue_) musicValue_->text = std::to_string(p->HeardMusicVolume());
    if (effectValue_) effectValue_->text = std::to_string(p->HeardEffectVolume());
    const int lang = T() ? T()->languageTypeID : 0;
    Show(koMark_, lang == 0);
    Show(enMark_, lang == 1);
    Show(normalMark_, !p->isLargeText);
    Show(largeMark_, p->isLargeText);
    Show(motionOn_, p->isReducedMotion);
}

void Settings_Script::SetMusicVolume_Func(std::int32_t level) {
    if (importDone) return;
    if (Player_Data* p = Player_Data::Instance) p->SetMusicVolume_Func(level);
    if (SoundSystem_Manager* s = SoundSystem_Manager::Instance) s->ApplySoundSettings_Func();
    // The number shown is clamped from 0 to kMaxVolume, so a level of -5 reads as 0.
    if (musicValue_) musicValue_->text = std::to_string(std::clamp(level, 0, Player_Data::kMaxVolume));
}

void Settings_Script::SetEffectVolume_Func(std::int32_t level) {
    if (importDone) return;
    if (Player_Data* p = Player_Data::Instance) p->SetEffectVolume_Func(level);
    if (SoundSystem_Manager* s = SoundSystem_Manager::Instance) s->ApplySoundSettings_Func();
    if (effectValue_) effectValue_->text = std::to_string(std::clamp(level, 0, Player_Data::kMaxVolume));
}

void Settings_Script::SetLanguage_Func(std::int32_t languageID) {
    if (importDone) return;
    if (Game_Manager* g = Game_Manager::Instance) g->SetLanguage_Func(languageID);
    // Both are redrawn after the switch: the mark moves to the new language, and a status line
    // formatted in the old one is built again.
    ShowValues_Func();
    ShowMessage_Func();
}

void Settings_Script::SetLargeText_Func(bool large) {
    if (importDone) return;
    if (Player_Data* p = Player_Data::Instance) p->SetLargeText_Func(large);
    ShowValues_Func();
}

void Settings_Script::SetReducedMotion_Func(bool reduced) {
    if (importDone) return;
    if (Player_Data* p = Player_Data::Instance) p->SetReducedMotion_Func(reduced);
    ShowValues_Func();
}

void Settings_Script::Say(Message m, std::string arg) {
    message_ = m;
    messageArg_ = std::move(arg);
    ShowMessage_Func();
}

void Settings_Script::ShowMessage_Func() {
    if (!messageText_) return;
    const TranslationSystem_Manager* t = T();
    if (!t || message_ == Message::None) {
        // With no message to show, the old text is cleared, so a result from an earlier opening
        // does not linger.
        messageText_->text.clear();
        return;
    }
    const std::string* format = nullptr;
    switch (message_) {
    case Message::Exported: format = &t->Settings_Exported(); break;
    case Message::ExportFailed: format = &t->Settings_ExportFailed(); break;
    case Message::Imported: format = &t->Settings_Imported(); break;
    case Message::Refused: format = &t->Settings_ImportRefused(); break;
    case Message::NoFile: format = &t->Settings_NoExport(); break;
    case Message::None: break;
    }
    // The first argument depends on the message: the file name after an export or import, the
    // reason after a failed export, and the file name, a colon and the reason after a refusal.
    messageText_->text = format ? FormatText(*format, {FormatArg(messageArg_), FormatArg(SaveFolder().string())}) : std::string();
}

void Settings_Script::Export_Func() {
    if (importDone) return;
    const SaveSystem_Manager* s = SaveSystem_Manager::Instance;
    std::filesystem::path written;
    std::string why;
    if (!s || !s->store) {
        Say(Message::ExportFailed, "no save");
        return;
    }
    if (!profile_files::ExportTo(*s->store, profileTable, SaveFolder(), std::time(nullptr), written, why)) {
        Log("settings: export failed: " + why);
        Say(Message::ExportFailed, why);
        return;
    }
    Log("settings: exported the profile to " + written.string());
    // The bare file name is enough here, because ShowMessage_Func passes the folder as an argument
    // of its own; the log gets the full path.
    Say(Message::Exported, written.filename().string());
}

void Settings_Script::Import_Func() {
    if (importDone) return;
    SaveSystem_Manager* s = SaveSystem_Manager::Instance;
    if (!s || !s->store) return;
    const std::filesystem::path folder = SaveFolder();
    const std::optional<std::filesystem::path> file = profile_files::NewestExport(folder);
    // Finding no export is not a refusal: it has its own message, and the save store is not
    // touched.
    if (!file) {
        Say(Message::NoFile, "");
        return;
    }
    std::string why;
    if (!profile_files::ImportFrom(*s->store, profileTable, *file, why)) {
        Log("settings: import of " + file->string() + " refused: " + why + "; the save is unchanged");
        Say(Message::Refused, file->filename().string() + ": " + why);
        // Returning before importDone is set leaves the panel fully usable, so the player can try
        // another import or go on changing settings.
        return;
    }
    Log("settings: imported the profile from " + file->string());
    // Set only once the import has succeeded. importDone stops this panel's own handlers, while
    // profileReplaced tells the save system that its store no longer matches the profile in
    // memory.
    importDone = true;
    s->profileReplaced = true;
    Say(Message::Imported, file->filename().string());
    // Only the close button (which ends the game) still answers.
    for (const char* path : {"Music/Slider", "Effects/Slider", "Language/Korean", "Language/English", "TextSize/Normal",
                             "TextSize/Large", "Motion/Switch", "Export", "Import"})
        if (SceneObject* o = gameObject()->Find(path))
            if (Button* b = o->GetComponent<Button>()) b->interactable = false;
}
