/*
 * Chooses the language id of the run and puts captions into widgets in that language. Init_Func
 * publishes Instance and takes the explicit choice first, then the device's locale. The caption
 * lookup and the key test expand the same COOPRAID_CAPTIONS list, so they accept the same keys. A
 * later language change updates the id before it calls the listeners, which therefore read the new
 * one.
 */
#include "core/TranslationSystem_Manager.h"

#include "platform/scene_object.h"
#include "platform/ui.h"

#include "platform/log.h"

TranslationSystem_Manager* TranslationSystem_Manager::Instance = nullptr;

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // Changes ASCII letters alone; other bytes of a UTF-8 text pass through as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The language part of a locale text: "ko_KR.UTF-8" → "ko", "Korean_Korea.949" → "korean".
std::string LanguagePart(std::string_view localeText) {
    // Without a separator find_first_of gives npos and substr takes the whole text, so a bare "ko"
    // works as well.
    const std::size_t end = localeText.find_first_of("_-.@");
    return Lower(localeText.substr(0, end));
}

}  // namespace

TranslationSystem_Manager::~TranslationSystem_Manager() {
    if (Instance == this) Instance = nullptr;
}

int TranslationSystem_Manager::LanguageIDFor(std::string_view localeText) {
    const std::string lang = LanguagePart(localeText);
    // The whole language part is compared, not a prefix: "kok-IN" gives "kok" and so 1, English.
    return (lang == "ko" || lang == "kor" || lang == "korean") ? 0 : 1;
}

void TranslationSystem_Manager::Init_Func(std::string_view systemLanguage, std::string_view overrideLanguage) {
    Instance = this;
    if (!overrideLanguage.empty()) {
        // "KO" counts as "ko", but "ko-KR" is not cut down here and falls through to the warning.
        const std::string choice = Lower(overrideLanguage);
        if (choice == "ko") {
            languageTypeID = 0;
            return;
        }
        if (choice == "en") {
            languageTypeID = 1;
            return;
        }
        LogWarning("Unknown language \"" + std::string(overrideLanguage) +
                   "\" (use ko or en); following the system language");
    }
    SetLanguageType_Func(systemLanguage);
}

void TranslationSystem_Manager::SetLanguageType_Func(std::string_view systemLanguage) {
    languageTypeID = LanguageIDFor(systemLanguage);
}

const Texts* TranslationSystem_Manager::FindCaption(std::string_view key) const {
// #array turns the field's name into the key text, so renaming a field of the caption table also
// renames its key.
#define COOPRAID_FIND_CAPTION(property, array) \
    if (key == #array) return &captions_.array;
    COOPRAID_CAPTIONS(COOPRAID_FIND_CAPTION)
#undef COOPRAID_FIND_CAPTION
    return nullptr;
}

bool TranslationSystem_Manager::IsCaptionKey(std::string_view key) {
#define COOPRAID_IS_CAPTION(property, array) \
    if (key == #array) return true;
    COOPRAID_CAPTIONS(COOPRAID_IS_CAPTION)
#undef COOPRAID_IS_CAPTION
    return false;
}

void TranslationSystem_Manager::Localize_Func(SceneObject* root) const {
    if (!root) return;
    // A text without a key, or with an unknown one, keeps what it shows; its children are still
    // visited.
    if (Text* t = root->GetComponent<Text>(); t && !t->captionKey.empty())
        if (const Texts* texts = FindCaption(t->captionKey)) t->text = PickText(*texts, languageTypeID);
    for (int i = 0; i < root->childCount(); ++i) Localize_Func(root->GetChild(i));
}

void TranslationSystem_Manager::ChangeLanguage_Func(int languageID) {
    if ((languageID != 0 && languageID != 1) || languageID == languageTypeID) return;
    languageTypeID = languageID;
    for (const auto& listener : onLanguageChanged) listener();
}
