// The whole profile as a small file a player can carry to another device: a JSON object with a
// format name, the store layout version, every profile key (integers as numbers, flags as true
// and false) and a CRC-32 of the rest, so a damaged or hand-edited file is caught. Reading a file
// checks every key against the profile key table; writing one into a store is one transaction
// that replaces the whole store, or changes nothing.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/ProfileKeys.h"

class SettingsStore;

// Key -> value; a flag is 0 or 1. An optional key the store never held is absent.
using ProfileValues = std::map<std::string, std::int32_t, std::less<>>;

namespace profile_transfer {
inline constexpr const char* kFormat = "coopraid-profile";
inline constexpr std::size_t kMaxFileBytes = 1 << 20;

// The profile held by the store; false and `why` when the store holds none, or one of a newer
// layout, or a value the game could not have written (the key named).
bool Read(const SettingsStore& store, const std::vector<ProfileKey>& table, ProfileValues& out, std::string& why);

std::string ToJson(const ProfileValues& values, const std::vector<ProfileKey>& table);

// Parses and checks an export; false and `why` (every problem found, the first few named).
bool FromJson(std::string_view text, const std::vector<ProfileKey>& table, ProfileValues& out, std::string& why);

// Replaces the store's whole content by the profile, in one commit; false and `why` if the store
// did not take it (then nothing changed).
bool Write(SettingsStore& store, const std::vector<ProfileKey>& table, const ProfileValues& values, std::string& why);

std::uint32_t Crc32(std::string_view bytes);
}  // namespace profile_transfer
