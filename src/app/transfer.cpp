// `coopraid export --out FILE` and `coopraid import FILE`: the profile of a data folder to a file
// and back (data/ProfileTransfer.h). Both check the profile against the content the game plays
// with; an import that is refused, or that the store would not take, leaves the save as it was.
#include "app/transfer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "data/ContentLoader.h"
#include "data/ProfileFiles.h"
#include "data/ProfileTransfer.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace fs = std::filesystem;

namespace {

bool Table(const TransferOptions& opt, std::vector<ProfileKey>& table) {
    ContentData content;
    std::string error;
    if (!LoadContent(opt.contentDir.empty() ? DefaultContentDir() : opt.contentDir, content, error)) {
        std::fprintf(stderr, "coopraid: %s\n", error.c_str());
        return false;
    }
    table = ProfileKeyTable(ProfileShape::Of(content));
    return true;
}

// Opens the store of the data folder; one that cannot be used is a clear refusal, not a fresh
// in-memory store that would silently lose the import.
std::unique_ptr<SettingsStore> OpenStore(const TransferOptions& opt, const char* command) {
    fs::path dir = ResolveDataDir(opt.dataDir);
    std::unique_ptr<SettingsStore> store = SettingsStore::Open(dir);
    if (store->InMemoryOnly()) {
        std::fprintf(stderr, "coopraid: %s: the save in %s cannot be used\n", command, dir.string().c_str());
        return nullptr;
    }
    return store;
}

}  // namespace

bool ParseTransferOptions(const std::vector<std::string>& args, TransferOptions& out, std::string& error) {
    if (args.empty() || (args[0] != "export" && args[0] != "import")) return error = "export or import", false;
    out.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return error = a + " needs a value", false;
            into = args[++i];
            return true;
        };
        if (a == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(out.contentDir)) return false;
        } else if (a == "--out" && out.command == "export") {
            if (!value(out.file)) return false;
        } else if (out.command == "import" && out.file.empty() && !a.empty() && a[0] != '-') {
            out.file = a;
        } else {
            return error = out.command + ": unknown option: " + a, false;
        }
    }
    if (out.file.empty())
        return error = out.command == "export" ? "export needs --out FILE" : "import needs the FILE to read", false;
    return true;
}

int RunExport(const TransferOptions& opt) {
    std::vector<ProfileKey> table;
    if (!Table(opt, table)) return 3;
    std::unique_ptr<SettingsStore> store = OpenStore(opt, "export");
    if (!store) return 1;
    ProfileValues values;
    std::string why;
    if (!profile_transfer::Read(*store, table, values, why)) {
        std::fprintf(stderr, "coopraid: export: %s: %s\n", store->FilePath().string().c_str(), why.c_str());
        return 1;
    }
    fs::path out = opt.file;
    if (!profile_files::WriteExport(values, table, out, why)) {
        std::fprintf(stderr, "coopraid: export: %s\n", why.c_str());
        return 1;
    }
    std::printf("exported the profile (%zu keys) from %s to %s\n", values.size(), store->FilePath().string().c_str(),
                out.string().c_str());
    return 0;
}

int RunImport(const TransferOptions& opt) {
    std::vector<ProfileKey> table;
    if (!Table(opt, table)) return 3;
    std::ifstream in(opt.file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "coopraid: import: cannot read %s; the save is unchanged\n", opt.file.c_str());
        return 1;
    }
    // One byte past the limit is enough to refuse a file that is too big.
    std::string text;
    text.resize(profile_transfer::kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    ProfileValues values;
    std::string why;
    if (!profile_transfer::FromJson(text, table, values, why)) {
        std::fprintf(stderr, "coopraid: import: %s refused: %s; the save is unchanged\n", opt.file.c_str(), why.c_str());
        return 1;
    }
    fs::path file;
    {
        std::unique_ptr<SettingsStore> store = OpenStore(opt, "import");
        if (!store) return 1;
        file = store->FilePath();
        if (!profile_transfer::Write(*store, table, values, why)) {
            std::fprintf(stderr, "coopraid: import: the save did not take the profile (%s); it is unchanged\n",
                         why.c_str());
            return 1;
        }
    }
    // Read back from the disk, as the next start will.
    std::unique_ptr<SettingsStore> check = SettingsStore::Open(ResolveDataDir(opt.dataDir));
    ProfileValues stored;
    if (!profile_transfer::Read(*check, table, stored, why) || stored != values) {
        std::fprintf(stderr, "coopraid: import: the save reads back differently from %s%s%s\n", opt.file.c_str(),
                     why.empty() ? "" : ": ", why.c_str());
        return 1;
    }
    std::printf("imported the profile (%zu keys) from %s into %s\n", values.size(), opt.file.c_str(),
                file.string().c_str());
    return 0;
}
