#include "app/app.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scene/GameScene.h"

namespace {

// The device's language as the C library reports it (LC_ALL, then LC_MESSAGES, then LANG).
std::string EnvironmentLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "en_US";
}

int RunHeadless(const Options& opt) {
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(ResolveDataDir(opt.dataDir));
    Engine engine(opt.seed);
    engine.device().systemLanguage = EnvironmentLanguage();
    GameScene scene;
    std::string error;
    if (!scene.Build(engine, {opt.contentDir, opt.lang, store.get()}, error)) {
        if (!error.empty()) std::fprintf(stderr, "coopraid: %s\n", error.c_str());
        return 3;
    }
    for (int i = 0; i < opt.frames && !engine.device().quitRequested; ++i) engine.RunFrame(opt.frameUs);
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
