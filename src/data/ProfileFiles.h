// The save's export files as the settings panel makes and reads them: always in the save's own
// folder, always under a name the game makes itself ("coopraid-profile-20261225-073000.json"),
// so nothing a player or a file says can steer a write elsewhere. Reading goes through the same
// checks as `coopraid import` (ProfileTransfer.h): a refused file changes nothing.
#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/ProfileKeys.h"
#include "data/ProfileTransfer.h"

class SettingsStore;

namespace profile_files {
inline constexpr const char* kPrefix = "coopraid-profile-";
inline constexpr const char* kSuffix = ".json";

// The name an export made at `when` (local time) takes; `serial` > 1 for a second one in the same second.
std::string ExportName(std::time_t when, int serial = 1);
// Whether a file name is one ExportName makes.
bool IsExportName(const std::string& name);

// Writes the profile to `out` through a temporary file beside it renamed over it, so a failed
// export never leaves half a file; false and `why` when nothing was written.
bool WriteExport(const ProfileValues& values, const std::vector<ProfileKey>& table, const std::filesystem::path& out,
                 std::string& why);

// Writes the store's profile into `folder` under a new export name (never over an older file),
// through a temporary file renamed into place; false and `why` when nothing was written.
bool ExportTo(const SettingsStore& store, const std::vector<ProfileKey>& table, const std::filesystem::path& folder,
              std::time_t when, std::filesystem::path& written, std::string& why);

// The newest export in the folder (names sort by their date), if any.
std::optional<std::filesystem::path> NewestExport(const std::filesystem::path& folder);

// Reads, checks and writes the file's profile into the store in one commit; false and `why`
// (the store unchanged) for a file that cannot be read, is too big, or fails any check.
bool ImportFrom(SettingsStore& store, const std::vector<ProfileKey>& table, const std::filesystem::path& file,
                std::string& why);
}  // namespace profile_files
