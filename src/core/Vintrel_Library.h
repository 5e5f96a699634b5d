// The game core's small utility library: text-to-value conversions (how the save store reads
// its flags and the lobby its room buttons) and alpha helpers for widgets.
#pragma once
#include <string>
#include <string_view>

#include "data/Enums.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/text_format.h"

class Image;
class Text;

class Vintrel_Library {
public:
    // Member name ignoring case, or a number; anything else is a caller error: a "Bug : " line
    // and the enumeration's -1 (None).
    template <class E>
    static E ToEnum(std::string_view value) {
        E out{};
        if (ParseEnum(Trim(value), out)) return out;
        int number = 0;
        if (ParseIntText(value, number)) return static_cast<E>(number);
        LogBug("열거형으로 변환할 수 없는 텍스트입니다 : " + std::string(value));
        return static_cast<E>(-1);
    }
    static int ToInt(std::string_view value);      // "" -> 0; malformed -> "Bug : " line and 0
    static float ToFloat(std::string_view value);  // "" or no number -> 0
    static bool ToBool(std::string_view value);    // only "TRUE", "True", "T", "1"

    static void SetNaturalAlphaColor_Func(Image* image, float alphaValue);
    static void SetNaturalAlphaColor_Func(Text* text, float alphaValue);
    static Color GetNaturalAlphaColor_Func(Color color, float alphaValue);
    static float GetCalcValue_Func(float time, float multipleValue) { return multipleValue / time; }

    // Per fixed step, tested before stepping: the last alpha set lies up to one step past the bound.
    static Routine SetFadeIn_Cor(float time, Image* target, float inValue);
    static Routine SetFadeOut_Cor(float time, Image* target, float outValue);

private:
    static std::string_view Trim(std::string_view s);
};
