// A text in every language of the game, indexed by the language id (0 Korean, 1 English).
// Records that are copied during play (a unit's figures go to every spawned unit) hold a TextsRef,
// a pointer into the catalogue's authored texts, so that copying them never allocates.
#pragma once
#include <array>
#include <string>

inline constexpr int kLanguageCount = 2;

using Texts = std::array<std::string, kLanguageCount>;

// Non-owning view of authored Texts; an empty ref or an unknown language reads as "".
class TextsRef {
public:
    constexpr TextsRef() = default;
    constexpr explicit TextsRef(const Texts* texts) : texts_(texts) {}

    const std::string& operator[](int languageID) const {
        if (texts_ == nullptr || languageID < 0 || languageID >= kLanguageCount) return Empty();
        return (*texts_)[static_cast<std::size_t>(languageID)];
    }
    const Texts* get() const { return texts_; }
    explicit operator bool() const { return texts_ != nullptr; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    const Texts* texts_ = nullptr;
};

// The same rule for owned Texts.
inline const std::string& PickText(const Texts& texts, int languageID) {
    static const std::string empty;
    if (languageID < 0 || languageID >= kLanguageCount) return empty;
    return texts[static_cast<std::size_t>(languageID)];
}
