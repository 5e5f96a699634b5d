// Member-name tables of the shared enumerations, generated from the same X-lists as the enums.
#include "data/Enums.h"

namespace {

// Values are held as plain 32-bit numbers, so one row type and one pair of search functions serve
// every enumeration.
struct EnumEntry {
    const char* name;
    std::int32_t value;
};

// Folds only the letters A to Z, independent of locale; any other byte must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The table size is deduced from the array. If two members shared a value, the first in the list
// would give the name.
template <std::size_t N>
const char* NameOf(const EnumEntry (&table)[N], std::int32_t value) {
    for (const EnumEntry& e : table)
        if (e.value == value) return e.name;
    return "";
}

// On failure value is left as it was, so callers must test the result.
template <std::size_t N>
bool ValueOf(const EnumEntry (&table)[N], std::string_view text, std::int32_t& value) {
    for (const EnumEntry& e : table) {
        if (EqualsIgnoreCase(e.name, text)) {
            value = e.value;
            return true;
        }
    }
    return false;
}

}  // namespace

// #name turns the member into its text: X(Battle, 0) becomes {"Battle", (0)},.
#define COOPRAID_ENUM_ENTRY(name, value) {#name, (value)},
// ParseEnum writes out only after a match, so a caller can preset a default and keep it when the
// text is unknown.
#define COOPRAID_DEFINE_ENUM(Type)                                                  \
    namespace {                                                                     \
    constexpr EnumEntry k##Type##Names[] = {COOPRAID_ENUM_##Type(COOPRAID_ENUM_ENTRY)}; \
    }                                                                               \
    const char* ToName(Type value) { return NameOf(k##Type##Names, static_cast<std::int32_t>(value)); } \
    bool ParseEnum(std::string_view text, Type& out) {                              \
        std::int32_t v = 0;                                                         \
        if (!ValueOf(k##Type##Names, text, v)) return false;                        \
        out = static_cast<Type>(v);                                                 \
        return true;                                                                \
    }

// Defines the table, ToName and ParseEnum for each listed type, matching the declarations the
// header makes from the same list.
COOPRAID_ALL_ENUMS(COOPRAID_DEFINE_ENUM)
