/*
 * Converts text to values and changes the alpha of widgets, at once or as a fade. The fades are
 * coroutines that set one alpha per fixed step through SetNaturalAlphaColor_Func, which ignores a
 * null widget.
 */
#include "core/Vintrel_Library.h"

#include "platform/ui.h"

// The result is a view into the caller's text, so it must not outlive it; blank text gives an
// empty view.
std::string_view Vintrel_Library::Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

int Vintrel_Library::ToInt(std::string_view value) {
    if (value.empty()) return 0;
    int out = 0;
    if (ParseIntText(value, out)) return out;
    LogBug("정수로 변환할 수 없는 텍스트입니다 : " + std::string(value));
    return 0;
}

float Vintrel_Library::ToFloat(std::string_view value) {
    if (value.empty()) return 0;
    return ParseFloatText(value);
}

bool Vintrel_Library::ToBool(std::string_view value) {
    return value == "TRUE" || value == "True" || value == "T" || value == "1";
}

void Vintrel_Library::SetNaturalAlphaColor_Func(Image* image, float alphaValue) {
    if (image) image->color.a = alphaValue;
}

void Vintrel_Library::SetNaturalAlphaColor_Func(Text* text, float alphaValue) {
    if (text) text->color.a = alphaValue;
}

Color Vintrel_Library::GetNaturalAlphaColor_Func(Color color, float alphaValue) {
    color.a = alphaValue;
    return color;
}

Routine Vintrel_Library::SetFadeIn_Cor(float time, Image* target, float inValue) {
    // time is the length of a full 0 to 1 fade. With time 0.1 the step is 0.2, and an inValue of
    // 0.5 gives 0.2, 0.4, 0.6 and then stops.
    float step = GetCalcValue_Func(time, 0.02f);
    float alpha = 0;
    while (alpha <= inValue) {
        alpha += step;
        SetNaturalAlphaColor_Func(target, alpha);
        co_await NextFixedStep();
    }
}

Routine Vintrel_Library::SetFadeOut_Cor(float time, Image* target, float outValue) {
    float step = GetCalcValue_Func(time, 0.02f);
    // Starts from 1 whatever alpha the image has: step 0.2 and outValue 0.5 give 0.8, 0.6, 0.4.
    float alpha = 1;
    while (alpha >= outValue) {
        alpha -= step;
        SetNaturalAlphaColor_Func(target, alpha);
        co_await NextFixedStep();
    }
}
