// The translation tables: the language of the run (0 Korean, 1 English) and the user-interface
// captions in that language. Korean is shown on a Korean device and English everywhere else; a
// player's explicit choice ("ko" or "en", e.g. from the command line) wins over the device.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CaptionTable.h"

class SceneObject;

class TranslationSystem_Manager {
public:
    static TranslationSystem_Manager* Instance;

    TranslationSystem_Manager() = default;
    TranslationSystem_Manager(const TranslationSystem_Manager&) = delete;
    TranslationSystem_Manager& operator=(const TranslationSystem_Manager&) = delete;
    ~TranslationSystem_Manager();

    // Sets Instance and chooses the language. systemLanguage is the device's locale text
    // ("ko_KR.UTF-8", "en-US", ...); overrideLanguage is "ko", "en" or "" for none.
    void Init_Func(std::string_view systemLanguage, std::string_view overrideLanguage = {});
    // Recomputes the language from the device's language alone.
    void SetLanguageType_Func(std::string_view systemLanguage);

    // The authored captions (from content/data/captions.json).
    void SetCaptions(const CaptionTable& captions) { captions_ = captions; }
    const CaptionTable& captions() const { return captions_; }

    // 0 for a Korean locale text, 1 for any other.
    static int LanguageIDFor(std::string_view localeText);

    int languageTypeID = 0;  // index into every text array of the game

    // A caption by its key in captions.json ("pauseArr"); null for an unknown key.
    const Texts* FindCaption(std::string_view key) const;
    static bool IsCaptionKey(std::string_view key);
    // Fills every text under root that names a caption, in the current language.
    void Localize_Func(SceneObject* root) const;

    // The player chose another language during the run: the id changes and every listener
    // re-reads or re-formats the texts it wrote (in the order they were added). Nothing happens
    // for the language already shown or an id other than 0 and 1.
    void ChangeLanguage_Func(int languageID);
    std::vector<std::function<void()>> onLanguageChanged;

    // One property per caption: its text in the current language.
#define COOPRAID_CAPTION_PROPERTY(property, array) \
    const std::string& property() const { return PickText(captions_.array, languageTypeID); }
    COOPRAID_CAPTIONS(COOPRAID_CAPTION_PROPERTY)
#undef COOPRAID_CAPTION_PROPERTY

private:
    CaptionTable captions_;
};
