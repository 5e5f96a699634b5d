// The checksum covers the canonical text of everything but itself (nlohmann's dump of an object
// sorted by key), so re-indenting a file keeps it valid while changing any figure does not.
#include "data/ProfileTransfer.h"

#include <array>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/Vintrel_Library.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace profile_transfer {
namespace {

using json = nlohmann::json;

// Eight digits and the closing null. Leading zeros are kept, as 0x1a2b becomes 00001a2b, because
// checksums are compared as text.
std::string Hex(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// The checked part of a file: format, version and profile, without the checksum.
json Body(std::int32_t version, const json& profile) {
    // ToJson and FromJson both hash the dump of this object, so adding a field here would make the
    // checksums of existing files fail.
    return json{{"format", kFormat}, {"saveVersion", version}, {"profile", profile}};
}

// A few problems named, and how many more there were.
std::string Problems(const std::vector<std::string>& all) {
    std::string out;
    constexpr std::size_t kShown = 5;
    // Seven problems give five texts followed by "; and 2 more".
    for (std::size_t i = 0; i < all.size() && i < kShown; ++i) out += (i ? "; " : "") + all[i];
    if (all.size() > kShown) out += "; and " + std::to_string(all.size() - kShown) + " more";
    return out;
}

// Checks across keys: a unit stands in one party slot at most.
void CheckParty(const ProfileValues& v, std::vector<std::string>& problems) {
    std::map<std::int32_t, int> slotOf;
    for (int s = 0; s < 5; ++s) {
        auto it = v.find(SaveSystem_Manager::SetRename_Func(SaveType::Party_Member_zzzSlotIDzzz_UnitID, s));
        // A missing key was either reported already or is an empty slot's concern elsewhere;
        // negative IDs are empty slots, and several of those may stand side by side.
        if (it == v.end() || it->second < 0) continue;
        // emplace leaves an existing entry alone, so a unit found in slots 0, 2 and 3 is reported
        // as 0 and 2, then 0 and 3.
        auto [at, fresh] = slotOf.emplace(it->second, s);
        if (!fresh)
            problems.push_back("unit " + std::to_string(it->second) + " stands in party slots " +
                               std::to_string(at->second) + " and " + std::to_string(s));
    }
}

}  // namespace

// The common reflected CRC-32, one byte at a time through a table built on the first call. Empty
// input gives 0, and the text 123456789 gives cbf43926.
std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Each round drops the lowest bit and mixes in the polynomial if that bit was 1; eight
            // rounds cover one byte.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Problems are gathered instead of stopping at the first, so the message can name several. The
// output holds values on success and is empty on failure.
bool Read(const SettingsStore& store, const std::vector<ProfileKey>& table, ProfileValues& out, std::string& why) {
    out.clear();
    // Tested first, since a store without a profile would otherwise be reported as a long list of
    // missing keys.
    if (!Vintrel_Library::ToBool(store.GetString(ToName(SaveType::Player_IsContinuePlayer)))) {
        why = "the save holds no profile yet (start the game once with this data folder)";
        return false;
    }
    // No version key means layout 1. A version that does not read as an integer becomes -1 and is
    // refused by the range test.
    std::int32_t version = store.HasKey(kSaveVersionKey) ? store.GetInt(kSaveVersionKey, -1) : 1;
    if (version < 1 || version > kSaveVersion) {
        why = "the save is of layout version " + std::to_string(version) + "; this game knows versions 1 to " +
              std::to_string(kSaveVersion);
        return false;
    }
    std::vector<std::string> problems;
    for (const ProfileKey& k : table) {
        if (!store.HasKey(k.key)) {
            if (k.required) problems.push_back(k.key + " is missing");
            continue;
        }
        if (k.kind == ProfileKey::Kind::Flag) {
            // Any text reads as a flag (true only in the accepted spellings), as the game reads it.
            const char* absent = "\x01";
            std::string text = store.GetString(k.key, absent);
            // Getting the default back means the store had no text to give for a key it does hold.
            if (text == absent) {
                problems.push_back(k.key + " is not a flag");
                continue;
            }
            out[k.key] = Vintrel_Library::ToBool(text) ? 1 : 0;
            continue;
        }
        // No single default could mark a failure, as 0 and 1 can both be real values. Two reads
        // with different defaults disagree when neither came from the store.
        std::int32_t value = store.GetInt(k.key, 0);
        if (value != store.GetInt(k.key, 1)) {  // the default came back: not an integer
            problems.push_back(k.key + " is not an integer");
            continue;
        }
        if (std::string bad = CheckProfileValue(k, value); !bad.empty()) {
            problems.push_back(k.key + ": " + bad);
            continue;
        }
        out[k.key] = value;
    }
    // The records, one key per stage played.
    for (const std::string& key : store.KeysStartingWith(kPatternKeysPrefix)) {
        ProfileKey k;
        // The table is left empty on purpose: its keys were handled above, so here a key must fit
        // a record pattern.
        if (!FindProfileKey({}, key, k)) {
            problems.push_back("unknown key " + key);
            continue;
        }
        std::int32_t value = store.GetInt(k.key, 0);
        if (value != store.GetInt(k.key, 1)) {
            problems.push_back(k.key + " is not an integer");
            continue;
        }
        if (std::string bad = CheckProfileValue(k, value); !bad.empty()) {
            problems.push_back(k.key + ": " + bad);
            continue;
        }
        out[k.key] = value;
    }
    CheckParty(out, problems);
    if (problems.empty()) return true;
    why = "the save holds values the game does not write: " + Problems(problems);
    out.clear();
    return false;
}

std::string ToJson(const ProfileValues& values, const std::vector<ProfileKey>& table) {
    // The views point into the table's strings, so the table must outlive this map.
    std::map<std::string_view, ProfileKey::Kind> kinds;
    for (const ProfileKey& k : table) kinds.emplace(k.key, k.kind);
    json profile = json::object();
    for (const auto& [key, value] : values) {
        // Record keys are not in the table and take the number branch.
        auto it = kinds.find(key);
        if (it != kinds.end() && it->second == ProfileKey::Kind::Flag)
            profile[key] = value != 0;
        else
            profile[key] = value;
    }
    // The file states kSaveVersion whatever version Read found in the store, since the values do
    // not carry it.
    json body = Body(kSaveVersion, profile);
    // Computed over a body without the checksum field, in compact form; the indentation added
    // below plays no part in it.
    body["checksum"] = Hex(Crc32(Body(kSaveVersion, profile).dump()));
    return body.dump(1) + "\n";
}

// The file as a whole is judged first, each failure ending the call; after that the profile's
// values are checked one by one and their problems gathered.
bool FromJson(std::string_view text, const std::vector<ProfileKey>& table, ProfileValues& out, std::string& why) {
    out.clear();
    if (text.size() > kMaxFileBytes) {
        why = "the file is " + std::to_string(text.size()) + " bytes; a profile is far smaller (at most " +
              std::to_string(kMaxFileBytes) + ")";
        return false;
    }
    // With exceptions turned off, broken text yields a discarded value to test for.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        why = "the file is not JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("format") || doc["format"] != kFormat) {
        why = std::string("the file is not a profile export (its \"format\" must be \"") + kFormat + "\")";
        return false;
    }
    // On this non-const object, operator[] adds a null for a missing field, so an absent
    // saveVersion fails the type test and is shown as null. The profile and checksum fields below
    // rely on the same.
    const json& version = doc["saveVersion"];
    if (!version.is_number_integer() || version.get<std::int64_t>() < 1 || version.get<std::int64_t>() > kSaveVersion) {
        why = "the file's \"saveVersion\" is " + version.dump() + "; this game reads versions 1 to " +
              std::to_string(kSaveVersion);
        return false;
    }
    const json& profile = doc["profile"];
    if (!profile.is_object()) {
        why = "the file has no \"profile\" object";
        return false;
    }
    const json& checksum = doc["checksum"];
    // Uses the version stated in the file, not kSaveVersion, so a file of version 1 is checked
    // against what it was made from.
    std::string expected = Hex(Crc32(Body(version.get<std::int32_t>(), profile).dump()));
    if (!checksum.is_string() || checksum.get<std::string>() != expected) {
        why = "the checksum does not match: the file was damaged or edited";
        return false;
    }
    // The checksum covers just the three fields of Body, so an extra field would not disturb it
    // and has to be looked for here.
    for (const auto& [key, value] : doc.items())
        if (key != "format" && key != "saveVersion" && key != "profile" && key != "checksum") {
            why = "the file holds an unknown field \"" + key + "\"";
            return false;
        }

    std::vector<std::string> problems;
    for (const auto& [key, value] : profile.items()) {
        ProfileKey k;
        if (!FindProfileKey(table, key, k)) {
            problems.push_back("unknown key " + key);
            continue;
        }
        if (k.kind == ProfileKey::Kind::Flag) {
            if (!value.is_boolean()) {
                problems.push_back(key + " must be true or false, not " + value.dump());
                continue;
            }
            out[key] = value.get<bool>() ? 1 : 0;
            continue;
        }
        // A figure written as 5.0 parses as a floating-point number and is refused too.
        if (!value.is_number_integer()) {
            problems.push_back(key + " must be a whole number, not " + value.dump());
            continue;
        }
        // Unsigned values past the signed range read as their true size, never wrapped.
        std::int64_t n = value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX
                             ? INT64_MAX
                             : value.get<std::int64_t>();
        if (std::string bad = CheckProfileValue(k, n); !bad.empty()) {
            problems.push_back(key + ": " + bad);
            continue;
        }
        // The cast loses nothing, because the check above held the value within 32-bit bounds.
        out[key] = static_cast<std::int32_t>(n);
    }
    // Asks the file, not the output, so a key refused for its value is not also called missing.
    for (const ProfileKey& k : table)
        if (k.required && !profile.contains(k.key)) problems.push_back(k.key + " is missing");
    CheckParty(out, problems);
    if (problems.empty()) return true;
    why = Problems(problems);
    out.clear();
    return false;
}

bool Write(SettingsStore& store, const std::vector<ProfileKey>& table, const ProfileValues& values, std::string& why) {
    if (store.InMemoryOnly()) {
        why = "the save file " + store.FilePath().string() + " cannot be used";
        return false;
    }
    std::map<std::string_view, ProfileKey::Kind> kinds;
    for (const ProfileKey& k : table) kinds.emplace(k.key, k.kind);
    // No result of the store's calls is looked at here; failures are learned from the error lines
    // caught by this capture, so it has to exist before the first write.
    LogCapture errors(LogLevel::Error);
    {
        SettingsStore::Transaction group(store);
        // Clearing first returns keys absent from the file to their defaults; otherwise old
        // records would mix with the imported profile.
        store.DeleteAll();
        // The table lists neither this flag nor the version, and both were just deleted. Without
        // the flag, Read would find no profile.
        store.SetString(ToName(SaveType::Player_IsContinuePlayer), "T");
        store.SetInt(kSaveVersionKey, kSaveVersion);
        for (const auto& [key, value] : values) {
            auto it = kinds.find(key);
            if (it != kinds.end() && it->second == ProfileKey::Kind::Flag)
                store.SetString(key, value ? "T" : "F");
            else
                store.SetInt(key, value);
        }
        // Nothing is committed if a write already failed: the group rolls back on leaving.
        if (errors.Lines().empty()) group.Commit();
    }
    // Tested again after the group has closed, so an error logged during the commit itself also
    // counts as a failure.
    if (errors.Lines().empty()) return true;
    why = errors.Lines().front().text;
    return false;
}

}  // namespace profile_transfer
