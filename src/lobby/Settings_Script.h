// The settings panel, over the main lobby or over the pause panel: music and effect volumes
// (sliders 0-100, heard at once), the language (every shown text re-read at once), the text size,
// reduced screen shake and flashes, and the save's export and import. Every choice is saved when
// it is made. Its controls are pause controls, so it answers while game time stands still; its dim
// backdrop catches every press meant for what lies behind, and it takes the back key first.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/ProfileKeys.h"
#include "platform/behaviour.h"

class SceneObject;
class Slider;
class Text;

class Settings_Script : public Cloneable<Settings_Script> {
public:
    static Settings_Script* Instance;
    ~Settings_Script() override;

    std::vector<ProfileKey> profileTable;  // the keys an export carries (the scene builder's)
    std::function<void()> onClosed;        // the opener's redraw (the pause panel's switches)

    // Finds the panel's widgets and binds its buttons; the panel starts hidden.
    void Init_Func();
    void Open_Func();
    void Close_Func();
    bool isShown() const;
    // The back key is the panel's this frame: it is open, or it closed itself with this press.
    bool HoldsBackKey() const;
    void Update() override;

    void SetMusicVolume_Func(std::int32_t level);
    void SetEffectVolume_Func(std::int32_t level);
    void SetLanguage_Func(std::int32_t languageID);
    void SetLargeText_Func(bool large);
    void SetReducedMotion_Func(bool reduced);
    // Export: a new file in the save's folder, its path shown. Import: the newest export there,
    // checked as `coopraid import` checks it; refused, nothing changes and the reasons are shown.
    void Export_Func();
    void Import_Func();
    // The profile's choices on the controls.
    void ShowValues_Func();
    // The lines under the buttons, in the language shown (re-formatted when it changes); {1} of
    // a message is the save's folder.
    void ShowMessage_Func();
    // An import replaced the save: the run's profile is stale, so closing the panel ends the game.
    bool importDone = false;

private:
    enum class Message { None, Exported, ExportFailed, Imported, Refused, NoFile };
    void Say(Message m, std::string arg);
    SceneObject* W(const char* path) const;

    Slider *musicSlider_ = nullptr, *effectSlider_ = nullptr;
    Text *musicValue_ = nullptr, *effectValue_ = nullptr, *messageText_ = nullptr;
    SceneObject *koMark_ = nullptr, *enMark_ = nullptr, *normalMark_ = nullptr, *largeMark_ = nullptr, *motionOn_ = nullptr;
    Message message_ = Message::None;
    std::string messageArg_;
    bool mainLobbyWasActive_ = false;
    std::int64_t closedFrame_ = -1;
};
