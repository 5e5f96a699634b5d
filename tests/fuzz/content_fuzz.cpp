// The authored-data loader: the game's own data files, one of them replaced by the input (its
// first byte picks which), read and checked as at start-up.
#include <cstdint>
#include <map>
#include <string>

#include "data/ContentLoader.h"
#include "fuzz_support.h"
#include "platform/log.h"

// Runs in a scratch copy of the content folder that lasts for the whole process. Each run
// overwrites one data file, loads everything, then puts the original bytes back from memory, so
// the next input again starts with a single altered file. A load that fails without an error text
// traps.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* files[] = {content_files::kTuning,   content_files::kHero,     content_files::kHouse,
                                  content_files::kUnits,    content_files::kMonsters, content_files::kFoods,
                                  content_files::kTrophies, content_files::kSkills,   content_files::kDrinks,
                                  content_files::kStore,    content_files::kShells,   content_files::kEffects,
                                  content_files::kCaptions, content_files::kScenery};
    static const std::filesystem::path root = [] {
        std::filesystem::path r = fuzz::Scratch("content") / "content";
        std::filesystem::copy(DefaultContentDir(), r, std::filesystem::copy_options::recursive);
        return r;
    }();
    // Without a first byte there is no file to pick, and size - 1 below would wrap.
    if (size < 1) return 0;
    // With 14 files, byte 15 picks index 1, the hero file; reordering the list changes what stored
    // inputs test.
    const char* file = files[data[0] % (sizeof files / sizeof files[0])];
    const std::filesystem::path target = root / "data" / file;
    static std::map<std::string, std::string> originals;
    auto kept = originals.find(file);
    // Must read before the overwrite below, or the fuzzed bytes would be kept as the original.
    if (kept == originals.end()) kept = originals.emplace(file, fuzz::ReadFile(target)).first;
    const std::string& original = kept->second;
    fuzz::WriteFile(target, data + 1, size - 1);
    LogCapture quiet(LogLevel::Error);
    ContentData out;
    std::string error;
    bool ok = LoadContent(root.string(), out, error);
    if (!ok && error.empty()) __builtin_trap();  // a refusal always says why
    fuzz::WriteFile(target, original);
    return 0;
}
