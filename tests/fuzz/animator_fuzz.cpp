// The animator loader on an arbitrary controller file beside the game's own animators.
#include <cstdint>

#include "fuzz_support.h"
#include "platform/animator.h"
#include "platform/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = fuzz::Scratch("animator") / "animators";
        std::filesystem::copy(std::string(COOPRAID_CONTENT_DIR) + "/animators", d, std::filesystem::copy_options::recursive);
        return d;
    }();
    // The first byte picks: a new controller file, or the kinds table replaced.
    std::string name = size > 0 && data[0] % 4 == 0 ? "kinds.json" : "fuzzed.json";
    static const std::string original = fuzz::ReadFile(dir / "kinds.json");
    fuzz::WriteFile(dir / name, size ? data + 1 : data, size ? size - 1 : 0);
    LogCapture quiet(LogLevel::Error);
    AnimatorLibrary library;
    std::string error;
    bool ok = library.Load(dir.string(), error);
    if (!ok && error.empty()) __builtin_trap();
    if (ok) {
        (void)library.Controller("fuzzed");
        (void)library.Controller("fuzzed", 1.0f, 0.5f);
        (void)library.Clips("fuzzed");
        (void)library.ControllerNameForKind("units", 3);
    }
    std::error_code ec;
    std::filesystem::remove(dir / "fuzzed.json", ec);
    fuzz::WriteFile(dir / "kinds.json", original);
    return 0;
}
