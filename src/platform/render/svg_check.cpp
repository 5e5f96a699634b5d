// A small XML scanner: tags must nest and close, attribute values must be quoted, and the root
// must be <svg>. Every number inside attribute values counts towards the shape limit, which is
// what bounds the rasteriser's work.
#include "platform/render/svg_check.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Only ASCII counts; the colon lets prefixed names such as xlink:href through as one name.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == ':' || c == '.';
}
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Counts runs of digits; a dot or exponent letter continues a run but a sign ends it. "M10.5,20"
// gives 2, "12e3" gives 1 and "1e-5" gives 2.
std::size_t CountNumbers(std::string_view v) {
    std::size_t n = 0;
    bool inNumber = false;
    for (char c : v) {
        bool digit = c >= '0' && c <= '9';
        if (digit && !inNumber) ++n;
        inNumber = digit || (inNumber && (c == '.' || c == 'e' || c == 'E'));
    }
    return n;
}

// A length such as "256", "256px" or "12.5": the number in front, or NaN.
double Length(std::string_view v) {
    std::size_t b = 0;
    while (b < v.size() && IsSpace(v[b])) ++b;
    double out = 0;
    // from_chars skips no leading blanks, hence the loop above, and stops at the first character
    // that is not part of the number, so "256px" reads as 256. "auto" gives NaN, which the size
    // choice at the end treats as absent.
    auto [p, ec] = std::from_chars(v.data() + b, v.data() + v.size(), out);
    if (ec != std::errc() || p == v.data() + b) return std::nan("");
    return out;
}

}  // namespace

// Makes one forward pass with i as the read position and stops at the first fault. `info` is reset
// at the start, so it keeps its default size unless a usable one is found and the whole text
// passes.
bool CheckSvg(std::string_view text, SvgInfo& info, std::string& why, const SvgLimits& limits) {
    info = SvgInfo{};
    if (text.size() > limits.maxBytes) {
        why = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }
    // Names of the elements still open, innermost last. They are views into `text`, so nothing is
    // copied.
    std::vector<std::string_view> open;
    bool sawRoot = false, rootClosed = false;
    double width = 0, height = 0, vbW = 0, vbH = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Returns false so that callers can report and leave in one statement; i is captured by
    // reference, so the message gives the position reached.
    auto fail = [&](std::string reason) {
        why = std::move(reason) + " (at byte " + std::to_string(i) + ")";
        return false;
    };
    while (i < n) {
        if (text[i] != '<') {
            // Text inside an element is skipped unread; before and after the root only blanks are
            // allowed.
            if (!open.empty() || IsSpace(text[i])) {
                ++i;
                continue;
            }
            return fail("text outside the <svg> element");
        }
        // Moves i just past the end marker, or leaves it alone when the marker is not found.
        auto skipTo = [&](std::string_view end) {
            std::size_t at = text.find(end, i);
            if (at == std::string_view::npos) return false;
            i = at + end.size();
            return true;
        };
        std::string_view rest = text.substr(i);
        if (rest.starts_with("<?")) {
            if (!skipTo("?>")) return fail("unclosed <?");
            continue;
        }
        if (rest.starts_with("<!--")) {
            if (!skipTo("-->")) return fail("unclosed comment");
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            if (!skipTo("]]>")) return fail("unclosed CDATA");
            continue;
        }
        // Must come after the comment and CDATA tests, which share this prefix and may contain
        // '>'. A doctype holding entity declarations is refused: the skip ends at the first '>',
        // and the leftover "]" counts as text outside the root.
        if (rest.starts_with("<!")) {
            if (!skipTo(">")) return fail("unclosed <!");
            continue;
        }
        bool closing = rest.starts_with("</");
        i += closing ? 2 : 1;
        std::size_t nameAt = i;
        while (i < n && IsNameChar(text[i])) ++i;
        std::string_view name = text.substr(nameAt, i - nameAt);
        if (name.empty()) return fail("a tag without a name");
        if (closing) {
            while (i < n && IsSpace(text[i])) ++i;
            if (i >= n || text[i] != '>') return fail("unclosed </" + std::string(name));
            ++i;
            // Only the innermost open element may close, so <a><b></a> fails here.
            if (open.empty() || open.back() != name) return fail("</" + std::string(name) + "> closes nothing open");
            open.pop_back();
            if (open.empty()) rootClosed = true;
            continue;
        }
        if (rootClosed) return fail("a second root element");
        // With the stack empty and no root closed yet, this tag can only be the root.
        bool isRoot = open.empty();
        if (isRoot && name != "svg") return fail("the root element is <" + std::string(name) + ">, not <svg>");
        bool selfClosing = false;
        // Reads one attribute per pass until the tag ends. A '/' without '>' after it falls
        // through to the empty-name failure.
        for (;;) {
            while (i < n && IsSpace(text[i])) ++i;
            if (i >= n) return fail("unclosed <" + std::string(name));
            if (text[i] == '>') {
                ++i;
                break;
            }
            if (text[i] == '/' && i + 1 < n && text[i + 1] == '>') {
                i += 2;
                selfClosing = true;
                break;
            }
            std::size_t attrAt = i;
            while (i < n && IsNameChar(text[i])) ++i;
            std::string_view attr = text.substr(attrAt, i - attrAt);
            if (attr.empty()) return fail("a broken attribute in <" + std::string(name) + ">");
            while (i < n && IsSpace(text[i])) ++i;
            if (i >= n || text[i] != '=') return fail("attribute " + std::string(attr) + " has no value");
            ++i;
            while (i < n && IsSpace(text[i])) ++i;
            if (i >= n || (text[i] != '"' && text[i] != '\'')) return fail("attribute " + std::string(attr) + " is not quoted");
            char quote = text[i++];
            // Looks for the same quote character that opened the value, so the other kind may
            // appear inside it.
            std::size_t end = text.find(quote, i);
            if (end == std::string_view::npos) return fail("attribute " + std::string(attr) + " is never closed");
            std::string_view value = text.substr(i, end - i);
            i = end + 1;
            // Every attribute of every element adds to the total, and the limit is tested after
            // each one so that scanning stops early. Exactly maxNumbers still passes.
            info.numbers += CountNumbers(value);
            if (info.numbers > limits.maxNumbers)
                return fail("more than " + std::to_string(limits.maxNumbers) + " numbers in its shapes");
            if (isRoot) {
                if (attr == "width") width = Length(value);
                if (attr == "height") height = Length(value);
                if (attr == "viewBox") {
                    // strtod needs a terminated string, which a view into the file is not. It also
                    // skips blanks but not commas, so "0,0,24,24" becomes "0 0 24 24".
                    std::string v(value);
                    for (char& c : v)
                        if (c == ',') c = ' ';
                    char* p = v.data();
                    double box[4];
                    for (double& b : box) {
                        char* next = nullptr;
                        b = std::strtod(p, &next);
                        // strtod leaves next at p when it reads no number, as with a box of only
                        // three values.
                        if (next == p) return fail("a view box that is not four numbers");
                        p = next;
                    }
                    vbW = box[2];
                    vbH = box[3];
                    // strtod also accepts "nan" and "inf", so finiteness is tested first. The
                    // origin may lie up to four times maxSide from zero, 16384 by default, while
                    // the sides are held to maxSide below.
                    for (double b : box)
                        if (!std::isfinite(b) || std::fabs(b) > limits.maxSide * 4) return fail("a view box beyond sane limits");
                    if (!(vbW > 0 && vbH > 0 && vbW <= limits.maxSide && vbH <= limits.maxSide))
                        return fail("a view box of " + std::to_string(vbW) + " x " + std::to_string(vbH));
                }
            }
        }
        if (isRoot) sawRoot = true;
        if (selfClosing) {
            // A self-closed root never enters the stack, so its end has to be recorded here.
            if (isRoot) rootClosed = true;
        } else {
            open.push_back(name);
        }
    }
    if (!sawRoot) return fail("no <svg> element");
    if (!open.empty()) return fail("<" + std::string(open.back()) + "> is never closed");
    // The size the picture asks for: width and height when both are usable, else the view box.
    auto usable = [&](double v) { return std::isfinite(v) && v > 0; };
    // Zero means no size was given. A width without a height is ignored in favour of the view box,
    // and with neither, info keeps 256 x 256.
    double w = 0, h = 0;
    if (usable(width) && usable(height)) {
        w = width;
        h = height;
    } else if (vbW > 0 && vbH > 0) {
        w = vbW;
        h = vbH;
    }
    // The view box was already held to maxSide, so only width and height can fail here. This has
    // to precede the casts to int below, which need values in range.
    if (w > limits.maxSide || h > limits.maxSide) {
        // %g: a width of 1e23 has no whole-number type to go through.
        char size[96];
        std::snprintf(size, sizeof size, "a picture of %g x %g pixels, beyond %g", w, h, limits.maxSide);
        why = size;
        return false;
    }
    if (w > 0 && h > 0) {
        // Rounds to the nearest pixel but never to zero: 12.5 becomes 13 and 0.3 becomes 1.
        info.width = std::max(1, static_cast<int>(w + 0.5));
        info.height = std::max(1, static_cast<int>(h + 0.5));
    }
    return true;
}
