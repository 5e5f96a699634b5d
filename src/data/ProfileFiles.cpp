/*
 * Carries a profile between the settings store and dated JSON files in a folder. An export reads
 * and checks the store before it picks a free name and touches the disk; an import hands a bounded
 * piece of text to FromJson and reaches the store once that has passed. The format and the value
 * checks belong to profile_transfer, while names, folders and file handling are dealt with here.
 */
#include "data/ProfileFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>

#include "data/ProfileTransfer.h"
#include "platform/settings_store.h"

namespace fs = std::filesystem;

namespace profile_files {

std::string ExportName(std::time_t when, int serial) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string(kPrefix) + stamp;
    if (serial > 1) name += "-" + std::to_string(serial);
    return name + kSuffix;
}

bool IsExportName(const std::string& name) {
    const std::string prefix = kPrefix, suffix = kSuffix;
    // The 15 is the stamp: eight digits, a dash and six digits. Testing the length first also
    // keeps the subtractions below from going under zero.
    if (name.size() < prefix.size() + 15 + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return std::all_of(middle.begin(), middle.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-'; });
}

bool WriteExport(const ProfileValues& values, const std::vector<ProfileKey>& table, const fs::path& out,
                 std::string& why) {
    std::error_code ec;
    fs::path part = out;
    // Appended after the whole name, so a leftover ends in .json.part and IsExportName does not
    // take it for an export.
    part += ".part";
    {
        std::ofstream f(part, std::ios::binary | std::ios::trunc);
        f << profile_transfer::ToJson(values, table);
        // Closed before the test, because buffered text may reach the disk, and fail to, as late
        // as here.
        f.close();
        if (!f) {
            fs::remove(part, ec);
            why = "cannot write " + out.string();
            return false;
        }
    }
    fs::rename(part, out, ec);
    if (ec) {
        fs::remove(part, ec);
        why = "cannot write " + out.string();
        return false;
    }
    return true;
}

bool ExportTo(const SettingsStore& store, const std::vector<ProfileKey>& table, const fs::path& folder, std::time_t when,
              fs::path& written, std::string& why) {
    ProfileValues values;
    if (!profile_transfer::Read(store, table, values, why)) return false;
    std::error_code ec;
    fs::path out;
    for (int serial = 1; serial < 100; ++serial) {
        out = folder / ExportName(when, serial);
        if (!fs::exists(out, ec)) break;
    }
    if (!WriteExport(values, table, out, why)) return false;
    written = out;
    return true;
}

std::optional<fs::path> NewestExport(const fs::path& folder) {
    std::optional<fs::path> newest;
    std::error_code ec;
    // With an error code, a folder that cannot be opened gives the end iterator and so no result;
    // an error while stepping keeps the newest found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!IsExportName(name) || !it->is_regular_file(ec)) continue;
        if (!newest || name > newest->filename().string()) newest = it->path();
    }
    return newest;
}

bool ImportFrom(SettingsStore& store, const std::vector<ProfileKey>& table, const fs::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot read " + file.string();
        return false;
    }
    // One byte past the limit is enough to refuse a file that is too big.
    std::string text;
    text.resize(profile_transfer::kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer is the normal case, so the text is cut to the bytes really
    // read.
    text.resize(static_cast<std::size_t>(in.gcount()));
    ProfileValues values;
    if (!profile_transfer::FromJson(text, table, values, why)) return false;
    return profile_transfer::Write(store, table, values, why);
}

}  // namespace profile_files
