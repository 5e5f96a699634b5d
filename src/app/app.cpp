#include "app/app.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace {

int RunHeadless(const Options& opt) {
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(ResolveDataDir(opt.dataDir));
    Engine engine(opt.seed);
    engine.RunFrames(opt.frames, opt.frameUs);
    store->Flush();
    return 0;
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options opt;
    std::string error;
    if (!ParseOptions(args, opt, error)) {
        std::fprintf(stderr, "coopraid: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (opt.mode == Options::Mode::Headless) return RunHeadless(opt);
    std::fprintf(stderr, "coopraid: this build has no window back end yet; run it with --headless\n");
    return 1;
}
