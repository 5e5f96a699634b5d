// Number texts as the game was authored to show them, and the text-to-number parses its data uses.
// A float is first cut to 7 significant digits (a double to 15), half up, and only then rounded to
// the requested decimals, half away from zero: 1.05f F1 is "1.1", 2.5f N0 is "3". Integers are exact.
// One fixed culture: ',' groups and '.' decimals whatever the language. A bad format or placeholder
// never throws: it writes one "Bug : " line and the raw text (or the value's plain form) is shown.
#pragma once
#include <concepts>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// Standard formats: "" or "G[k]" (shortest, up to 7/15 significant digits, 1.234568E+07 style
// exponents), "N[k]" (',' groups), "F[k]" and, for integers only, "D[k]" (zero padded); k is 0..99,
// N and F default to 2 decimals. A format these do not cover logs a Bug and gives the plain form.
std::string FormatFloat(float value, std::string_view format = {});
std::string FormatDouble(double value, std::string_view format = {});
std::string FormatInt(long long value, std::string_view format = {});

// One argument of FormatText: an integer, a float, a double or a text (which ignores any format).
class FormatArg {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T value) : value_(static_cast<long long>(value)) {}
    FormatArg(float value) : value_(value) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    FormatArg(const char* text) : value_(std::string(text)) {}
    FormatArg(std::string text) : value_(std::move(text)) {}

    // False (and `out` untouched) when `format` does not apply to this kind of value.
    bool AppendTo(std::string& out, std::string_view format) const;

private:
    std::variant<long long, float, double, std::string> value_;
};

// Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for literal braces; a
// positive alignment pads on the left, a negative one on the right (counted in characters, not
// bytes). A missing argument, a bad format or an unbalanced brace logs one Bug line and returns
// `composite` unchanged.
std::string FormatText(std::string_view composite, std::span<const FormatArg> args);
std::string FormatText(std::string_view composite, std::initializer_list<FormatArg> args);

// Optional surrounding whitespace, optional sign, decimal digits only; fails (out = 0) on
// anything else and on values outside int.
bool ParseIntText(std::string_view text, int& out);
// Whitespace, sign, digits with ',' groups before the point, one '.', an e/E exponent; "NaN",
// "Infinity", "-Infinity". Read as a double, then rounded to float. Anything else, and values too
// large for a float, give 0 with *ok = false.
float ParseFloatText(std::string_view text, bool* ok = nullptr);
