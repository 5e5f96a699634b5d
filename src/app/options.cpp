#include "app/options.h"

#include <charconv>

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}
}  // namespace

const char* UsageText() {
    return "usage: coopraid [--data-dir DIR] [--content DIR] [--lang ko|en] [--seed S]\n"
           "       coopraid --headless [--frames N] [--frame-ms MS] [--data-dir DIR] [--content DIR]\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.mode = Options::Mode::Headless;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.frames) || out.frames < 0) return error = "--frames: not a count: " + v, false;
        } else if (a == "--frame-ms") {
            double ms = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, ms) || ms <= 0 || ms > 1000)
                return error = "--frame-ms: not a frame length: " + v, false;
            out.frameUs = static_cast<std::int64_t>(ms * 1000 + 0.5);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber(v, out.seed)) return error = "--seed: not a number: " + v, false;
        } else if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(out.contentDir)) return false;
        } else if (a == "--lang") {
            if (!value(out.lang)) return false;
            if (out.lang != "ko" && out.lang != "en") return error = "--lang: ko or en, not " + out.lang, false;
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    return true;
}
