// Every number goes through one decimal form (digit string + scale) so that floats, doubles and
// integers share the rounding and layout code. Floats are reduced from an exact 17-digit expansion
// to 7 digits before any format sees them: that first rounding is what makes 1.05f F1 read "1.1".
#include "platform/text_format.h"

#include "platform/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {

// value = 0.d1 d2 d3 ... x 10^scale; no leading or trailing zero digits, zero has no digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    // 1200 is digits "12" with scale 4, 1.05 is "105" with scale 1, and 0.05 is "5" with scale -1.
    int scale = 0;
};

void StripTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Gives zero a single form, so no old exponent stays behind once rounding has removed the
    // digits.
    if (d.digits.empty()) d.scale = 0;
}

// Keeps the first `keep` digits, half up on the magnitude (= half away from zero).
void RoundDigits(Decimal& d, int keep) {
    // Nothing to cut. The digits are not stripped on this path, so it relies on them having no
    // trailing zeros already.
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The leading digit lies at least two places below the last one kept, so the value rounds to
    // zero. With keep 0 the first digit still decides: 0.05 to one decimal has scale -1, its '5'
    // rounds up, and the carry below turns it into 0.1.
    if (keep < 0) {
        d.digits.clear();
    } else {
        bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
        d.digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            // The carry runs left through the nines, and if it leaves the front a new '1' moves
            // the scale up. 9.96 to one decimal keeps "99", which becomes "00", then "100" with
            // scale 2, and is stripped to "1", read as 10.0.
            int i = keep - 1;
            while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++d.digits[static_cast<std::size_t>(i)];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.scale;
            }
        }
    }
    StripTrailingZeros(d);
}

// The exact binary value to 17 digits, then `significant` digits half up.
Decimal FromBinary(double value, int significant) {
    Decimal d;
    char buf[40];
    // One digit before the point and 16 after it make the 17; with sign and exponent the text
    // stays well inside the buffer.
    std::snprintf(buf, sizeof buf, "%.16e", value);
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    // Only finite values may come here: the text of NaN or infinity has no 'e' to stop at, which
    // is why AppendFloating deals with those first.
    for (; *p != 'e'; ++p)
        if (*p != '.') d.digits.push_back(*p);
    if (d.digits[0] == '0') return Decimal{d.negative, {}, 0};  // %e leads with a non-zero digit otherwise
    // %e puts the point after the first digit and Decimal puts it before, hence the extra one:
    // 1.05 prints e+00 and gets scale 1.
    d.scale = std::atoi(p + 1) + 1;
    // 1.05f widens to 1.04999995..., whose eighth digit is a 9, so seven digits round up to
    // 1.050000 and strip to "105".
    RoundDigits(d, significant);
    return d;
}

Decimal FromInteger(long long value) {
    Decimal d;
    d.negative = value < 0;
    // through unsigned so that the lowest long long has a magnitude too
    const unsigned long long magnitude =
        d.negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    if (magnitude == 0) return d;
    d.digits = std::to_string(magnitude);
    // Has to be taken before the zeros are stripped: 1200 gets scale 4 from its four characters
    // and then keeps only "12".
    d.scale = static_cast<int>(d.digits.size());
    StripTrailingZeros(d);
    return d;
}

// Positions outside the stored digits read as '0', on both sides. 0.05 with three decimals asks
// for indexes -1, 0 and 1 and gets 050.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)] : '0';
}

void AppendFixed(std::string& out, Decimal d, int decimals, bool groups) {
    // The count of digits to keep starts at the first digit, so the scale is added to the
    // decimals. A carry can raise d.scale, and the layout below must read it after this call.
    RoundDigits(d, d.scale + decimals);
    // Tested after rounding, so -0.001 with two decimals reads 0.00 without a minus.
    if (d.negative && !d.digits.empty()) out += '-';
    if (d.scale <= 0) {
        out += '0';
    } else {
        for (int i = 0; i < d.scale; ++i) {
            // A comma goes in wherever a multiple of three digits is still to come: 1234567 has
            // scale 7 and gets commas before i = 1 and i = 4.
            if (groups && i > 0 && (d.scale - i) % 3 == 0) out += ',';
            out += DigitAt(d, i);
        }
    }
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i) out += DigitAt(d, d.scale + i);
    }
}

// Shortest form with `precision` significant digits; scientific when the exponent is below -4 or
// not below the precision, with an explicit sign and at least two exponent digits.
void AppendGeneral(std::string& out, Decimal d, int precision, char exponentChar) {
    // Rounding comes before the choice of layout because a carry can change the exponent. 99.6
    // with precision 2 becomes "1" with scale 3, so its exponent 2 is no longer below the
    // precision and it reads 1E+02.
    RoundDigits(d, precision);
    if (d.digits.empty()) {
        out += '0';
        return;
    }
    if (d.negative) out += '-';
    const int len = static_cast<int>(d.digits.size());
    const int exponent = d.scale - 1;
    if (exponent > -5 && exponent < precision) {
        if (d.scale <= 0) {
            out += "0.";
            // 0.0001 has scale -3 and gets three zeros after the point; 0.00001 has exponent -5
            // and goes to the scientific form instead.
            out.append(static_cast<std::size_t>(-d.scale), '0');
            out += d.digits;
        } else {
            for (int i = 0; i < d.scale; ++i) out += DigitAt(d, i);
            if (len > d.scale) {
                out += '.';
                out.append(d.digits, static_cast<std::size_t>(d.scale));
            }
        }
        return;
    }
    out += d.digits[0];
    if (len > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += exponentChar;
    out += exponent < 0 ? '-' : '+';
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
}

// The defaults are what an empty format means: G without a precision.
struct NumberFormat {
    char kind = 'G';  // upper case
    int precision = -1;  // -1: none given
    bool lowerCase = false;
};

// A letter and up to two digits; custom patterns ("0.00") are not supported.
bool ParseNumberFormat(std::string_view format, NumberFormat& nf) {
    if (format.empty()) return true;
    char c = format[0];
    if (c >= 'a' && c <= 'z') {
        nf.lowerCase = true;
        c = static_cast<char>(c - 'a' + 'A');
    }
    if (c != 'G' && c != 'N' && c != 'F' && c != 'D') return false;
    nf.kind = c;
    std::string_view rest = format.substr(1);
    // Two digits keep the precision at 99 or less, which also bounds the zeros that F, N and D can
    // add.
    if (rest.size() > 2) return false;
    if (rest.empty()) return true;
    nf.precision = 0;
    for (char ch : rest) {
        if (ch < '0' || ch > '9') return false;
        nf.precision = nf.precision * 10 + (ch - '0');
    }
    return true;
}

constexpr int kDefaultDecimals = 2;  // the culture's number decimals for N and F without a count

// `significant` is the type's digit budget: 7 float, 15 double, 0 for exact integers.
bool AppendNumber(std::string& out, Decimal d, std::string_view format, int significant) {
    NumberFormat nf;
    if (!ParseNumberFormat(format, nf)) return false;
    const int decimals = nf.precision < 0 ? kDefaultDecimals : nf.precision;
    switch (nf.kind) {
    case 'N':
    case 'F':
        AppendFixed(out, std::move(d), decimals, nf.kind == 'N');
        return true;
    case 'D': {
        // D is for integers only, since a fraction has no place in it.
        if (significant != 0) return false;
        std::string digits = d.digits.empty() ? "0" : d.digits;
        // 1200 arrives as "12" with scale 4 and gets its two zeros back. An integer has no more
        // digits than its scale, so the subtraction cannot wrap; zero counts as one digit.
        digits.append(static_cast<std::size_t>(std::max(d.scale, 1)) - digits.size(), '0');  // stripped zeros
        if (d.negative) out += '-';
        // The sign is not counted in the width: -42 with D5 reads -00042.
        if (nf.precision > static_cast<int>(digits.size()))
            out.append(static_cast<std::size_t>(nf.precision) - digits.size(), '0');
        out += digits;
        return true;
    }
    default: {
        // An integer's plain G never rounds or turns scientific; a float's precision caps at its digits.
        int precision = significant == 0 ? std::numeric_limits<int>::max() : significant;
        // A precision of 0 counts as none. A smaller one applies to integers too: 1234 with G2
        // reads 1.2E+03.
        if (nf.precision > 0 && nf.precision < precision) precision = nf.precision;
        AppendGeneral(out, std::move(d), precision, nf.lowerCase ? 'e' : 'E');
        return true;
    }
    }
}

bool AppendFloating(std::string& out, double value, std::string_view format, int significant) {
    NumberFormat nf;
    // Checked ahead of NaN and infinity, so a bad format is refused whatever the value is.
    if (!ParseNumberFormat(format, nf) || nf.kind == 'D') return false;
    if (std::isnan(value)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return true;
    }
    return AppendNumber(out, FromBinary(value, significant), format, significant);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A number accepts the empty format, so the caller gets readable text even when its own format is
// refused.
std::string FormatOrBug(const FormatArg& arg, std::string_view format, const char* type) {
    std::string out;
    if (arg.AppendTo(out, format)) return out;
    LogBug("format " + Quoted(format) + " does not apply to " + type + "; the plain form is shown");
    out.clear();
    arg.AppendTo(out, {});
    return out;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter takes
// one place in a padded column.
int CharacterCount(std::string_view utf8) {
    int n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimSpace(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers in a placeholder must stay below this. Checked after each digit, it also keeps the int
// from overflowing.
constexpr int kMaxIndexOrWidth = 1000000;

// For a text the double range could not hold: whether it was too large (rather than too small),
// judged by the power of ten of its leading digit. Only the extremes get here, so the sign suffices.
bool TooLarge(std::string_view plain) {
    const std::size_t e = plain.find('e');
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view text = plain.substr(e + 1);
        const bool negative = !text.empty() && text[0] == '-';
        if (negative) text.remove_prefix(1);
        // The cap keeps an endless row of exponent digits from overflowing; only the sign of the
        // sum matters in the end.
        for (char c : text) exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    const std::string_view mantissa = plain.substr(0, e);
    const std::size_t lead = mantissa.find_first_of("123456789");
    if (lead == std::string_view::npos) return false;
    const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
    // 123.4 has its point at 3 and its lead at 0, giving power 2; 0.001 has them at 1 and 4,
    // giving -3. A leading minus shifts both alike and cancels out.
    const long long power = static_cast<long long>(dot) - static_cast<long long>(lead) - (lead < dot ? 1 : 0);
    return exponent + power > 0;
}

}  // namespace

std::string FormatFloat(float value, std::string_view format) { return FormatOrBug(value, format, "a float"); }
std::string FormatDouble(double value, std::string_view format) { return FormatOrBug(value, format, "a double"); }
std::string FormatInt(long long value, std::string_view format) { return FormatOrBug(value, format, "an integer"); }

bool FormatArg::AppendTo(std::string& out, std::string_view format) const {
    // The alternative held sets the digit budget, so the same number can read differently as a
    // float and as a double.
    switch (value_.index()) {
    case 0: return AppendNumber(out, FromInteger(std::get<0>(value_)), format, 0);
    case 1: return AppendFloating(out, std::get<1>(value_), format, 7);
    case 2: return AppendFloating(out, std::get<2>(value_), format, 15);
    // Text accepts any format and ignores it.
    default: out += std::get<3>(value_); return true;
    }
}

// Scans once from left to right, copying plain characters, halving doubled braces and filling in
// {index[,width][:format]}. At the first error the output so far is dropped and the whole template
// comes back as it was written. Arguments that no placeholder names are ignored.
std::string FormatText(std::string_view composite, std::span<const FormatArg> args) {
    std::string out;
    auto fail = [&](const std::string& why) {
        LogBug("format text " + Quoted(composite) + " : " + why + "; shown unformatted");
        return std::string(composite);
    };
    const std::size_t n = composite.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = composite[i];
        if (c == '}') {
            if (i + 1 < n && composite[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return fail("'}' without '{' at " + std::to_string(i));
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && composite[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t start = i++;
        auto number = [&](int& value) {
            if (i >= n || !IsDigit(composite[i])) return false;
            value = 0;
            while (i < n && IsDigit(composite[i])) {
                value = value * 10 + (composite[i++] - '0');
                if (value >= kMaxIndexOrWidth) return false;
            }
            return true;
        };
        auto skipSpaces = [&] {
            while (i < n && composite[i] == ' ') ++i;
        };
        auto badItem = [&] { return "bad placeholder at " + std::to_string(start); };
        int index = 0;
        if (!number(index)) return fail(badItem());
        skipSpaces();
        int width = 0;
        bool padRight = false;
        if (i < n && composite[i] == ',') {
            ++i;
            skipSpaces();
            // A minus puts the padding after the item: {0,-6} sets it to the left of a six-wide
            // column.
            if (i < n && composite[i] == '-') {
                padRight = true;
                ++i;
            }
            if (!number(width)) return fail(badItem());
            skipSpaces();
        }
        std::string_view format;
        if (i < n && composite[i] == ':') {
            const std::size_t from = ++i;
            while (i < n && composite[i] != '}' && composite[i] != '{') ++i;
            // The format runs up to the next brace of either kind, so it cannot contain one; a '{'
            // here fails the check below.
            format = composite.substr(from, i - from);
        }
        if (i >= n || composite[i] != '}') return fail(badItem());
        ++i;
        if (static_cast<std::size_t>(index) >= args.size())
            return fail("no argument {" + std::to_string(index) + "} (" + std::to_string(args.size()) + " given)");
        // Built apart from the output because its length must be known before the padding in front
        // of it is written.
        std::string item;
        if (!args[static_cast<std::size_t>(index)].AppendTo(item, format))
            return fail("format " + Quoted(format) + " does not apply to argument " + std::to_string(index));
        // Zero or negative when the item fills its width, and then nothing is added or cut off.
        const int pad = width - CharacterCount(item);
        if (pad > 0 && !padRight) out.append(static_cast<std::size_t>(pad), ' ');
        out += item;
        if (pad > 0 && padRight) out.append(static_cast<std::size_t>(pad), ' ');
    }
    return out;
}

// The list's array lives until the call is over, so a span over it is enough.
std::string FormatText(std::string_view composite, std::initializer_list<FormatArg> args) {
    return FormatText(composite, std::span<const FormatArg>(args.begin(), args.size()));
}

bool ParseIntText(std::string_view text, int& out) {
    // A failed parse leaves 0 in out, not the caller's earlier value.
    out = 0;
    std::string_view s = TrimSpace(text);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    long long value = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
        // Lets through the magnitude of the lowest int, one more than the highest, and stops long
        // input before it overflows. The range check after the sign then refuses +2147483648 and
        // accepts -2147483648.
        if (value > 2147483648LL) return false;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return false;
    out = static_cast<int>(value);
    return true;
}

float ParseFloatText(std::string_view text, bool* ok) {
    // The caller may pass no ok pointer; a failure returns 0 either way.
    auto result = [ok](bool success, float value) {
        if (ok) *ok = success;
        return success ? value : 0.0f;
    };
    const std::string_view s = TrimSpace(text);
    if (s == "NaN") return result(true, std::numeric_limits<float>::quiet_NaN());
    if (s == "Infinity") return result(true, std::numeric_limits<float>::infinity());
    if (s == "-Infinity") return result(true, -std::numeric_limits<float>::infinity());

    // Copy into the plain shape from_chars reads: [-]digits[.digits][e[-]digits], groups removed.
    std::string plain;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') plain += '-';
        ++i;
    }
    // "1,234.5e2" becomes "1234.5e2" and reads as 123450. A second point, or a comma after the
    // point, ends the scan and is refused as leftover text.
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            digits = true;
            plain += c;
        } else if (c == '.' && !point) {
            point = true;
            plain += c;
        } else if (c == ',' && digits && !point) {
            // group separator: accepted after the first digit, anywhere before the point
        } else {
            break;
        }
    }
    if (!digits) return result(false, 0);
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        // Kept apart until a digit is seen. For "5e" nothing is added and i stays on the 'e', so
        // the leftover check refuses it.
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            if (s[j] == '-') exponent += '-';
            ++j;
        }
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) exponent += s[j++];
            plain += exponent;
            i = j;
        }
    }
    if (i != s.size()) return result(false, 0);

    double value = 0;
    const char* end = plain.data() + plain.size();
    auto [ptr, ec] = std::from_chars(plain.data(), end, value);
    // Comes before the range check because from_chars also moves ptr past a number that is out of
    // range.
    if (ptr != end) return result(false, 0);
    if (ec == std::errc::result_out_of_range) {
        if (TooLarge(plain)) return result(false, 0);
        // Too small for a double is no failure: it reads as zero and keeps its sign.
        return result(true, plain[0] == '-' ? -0.0f : 0.0f);
    }
    const float narrowed = static_cast<float>(value);
    // 1e39 fits a double but not a float, so it is refused here like other numbers that are too
    // large.
    if (std::isinf(narrowed)) return result(false, 0);
    return result(true, narrowed);
}
