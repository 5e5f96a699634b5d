/*
 * Walks a parsed nlohmann JSON tree with small readers, each holding a node pointer and the path
 * that leads to it. An object read goes through Field, which notes the key as asked for and finds
 * the value; a conversion then checks type and range and reports problems to the shared
 * JsonReader. A missing or mistyped object or list becomes a reader with a null node, whose reads
 * return neutral values or fallbacks without a second report. Finish belongs after the last read
 * of an object, because it compares the node's keys with those noted so far.
 */
#include "data/JsonReader.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <filesystem>

using nlohmann::json;

namespace {

// Stream formatting keeps messages short: 100.0 prints as 100, where std::to_string would give
// 100.000000. It shows six significant digits.
std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Both bounds are inclusive, and the infinite defaults let any finite number pass. This only
// reports: the conversions still return the value, so 1.2 against a maximum of 1 is reported and
// comes back as 1.2.
void CheckRange(JsonReader& r, double v, const std::string& at, double min, double max) {
    if (v < min) r.Fail(at, "must be at least " + Number(min));
    else if (v > max) r.Fail(at, "must be at most " + Number(max));
}

}  // namespace

namespace json_value {

float ToFloat(JsonReader& r, const json& v, const std::string& at, double min, double max) {
    if (!v.is_number()) {
        r.Fail(at, "expected a number");
        return 0;
    }
    const double d = v.get<double>();
    // The limit lies just under the largest float (about 3.4e38), so the cast below stays finite.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) {
        r.Fail(at, "number out of range");
        return 0;
    }
    CheckRange(r, d, at, min, max);
    return static_cast<float>(d);
}

std::int32_t ToInt(JsonReader& r, const json& v, const std::string& at, double min, double max) {
    // The test looks at how the number is written: 5 passes, while 5.0 is stored as floating point
    // and is refused.
    if (!v.is_number_integer()) {
        r.Fail(at, "expected a whole number");
        return 0;
    }
    // Values above the signed 64-bit maximum must be read as unsigned or they would turn negative.
    // A double holds each 32-bit integer exactly; rounding sets in only for numbers so large that
    // the next check refuses them.
    const double d = v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                                            : static_cast<double>(v.get<std::int64_t>());
    // Must come before the cast, since converting a double that does not fit an int32 is undefined
    // behaviour.
    if (d < -2147483648.0 || d > 2147483647.0) {
        r.Fail(at, "number out of range");
        return 0;
    }
    CheckRange(r, d, at, min, max);
    return static_cast<std::int32_t>(d);
}

}  // namespace json_value

// ---------------------------------------------------------------------------------------------

JsonObjectReader::JsonObjectReader(JsonReader& reader, const json* node, std::string path)
    : reader_(&reader), node_(node), path_(std::move(path)) {}

// Builds the path shown in messages: key "hp" under "units[2]" gives "units[2].hp", and at the
// root, where the path is empty, just "hp".
std::string JsonObjectReader::Join(std::string_view key) const {
    if (path_.empty()) return std::string(key);
    std::string s = path_;
    s += '.';
    s += key;
    return s;
}

// Does not note the key as used, so the optional reads that return early do that themselves. A key
// whose value is JSON null counts as present: OptBool then reports a wrong type instead of giving
// its fallback.
bool JsonObjectReader::Has(std::string_view key) const {
    return node_ != nullptr && node_->find(key) != node_->end();
}

// The key is noted before the lookup, so a field with a bad value is not reported again as
// unknown. The pointer returned leads into the JSON tree, which must outlive its use.
const json* JsonObjectReader::Field(std::string_view key, bool required) {
    used_.emplace_back(key);
    if (node_ == nullptr) return nullptr;  // the object itself was already reported
    auto it = node_->find(key);
    if (it == node_->end()) {
        if (required) reader_->Fail(Join(key), "missing");
        return nullptr;
    }
    return &*it;
}

float JsonObjectReader::Float(std::string_view key, double min, double max) {
    const json* v = Field(key, true);
    return v ? json_value::ToFloat(*reader_, *v, Join(key), min, max) : 0.0f;
}

// The fallback is returned as given, without a check against min and max.
float JsonObjectReader::OptFloat(std::string_view key, float fallback, double min, double max) {
    const json* v = Field(key, false);
    return v ? json_value::ToFloat(*reader_, *v, Join(key), min, max) : fallback;
}

std::int32_t JsonObjectReader::Int(std::string_view key, double min, double max) {
    const json* v = Field(key, true);
    return v ? json_value::ToInt(*reader_, *v, Join(key), min, max) : 0;
}

std::int32_t JsonObjectReader::OptInt(std::string_view key, std::int32_t fallback, double min,
                                      double max) {
    const json* v = Field(key, false);
    return v ? json_value::ToInt(*reader_, *v, Join(key), min, max) : fallback;
}

bool JsonObjectReader::Bool(std::string_view key) {
    const json* v = Field(key, true);
    if (v == nullptr) return false;
    if (!v->is_boolean()) {
        reader_->Fail(Join(key), "expected true or false");
        return false;
    }
    return v->get<bool>();
}

bool JsonObjectReader::OptBool(std::string_view key, bool fallback) {
    if (!Has(key)) {
        used_.emplace_back(key);
        return fallback;
    }
    return Bool(key);
}

std::string JsonObjectReader::String(std::string_view key, bool allowEmpty) {
    const json* v = Field(key, true);
    if (v == nullptr) return {};
    if (!v->is_string()) {
        reader_->Fail(Join(key), "expected a text");
        return {};
    }
    std::string s = v->get<std::string>();
    // A forbidden empty text is reported but still returned.
    if (s.empty() && !allowEmpty) reader_->Fail(Join(key), "must not be empty");
    return s;
}

std::string JsonObjectReader::OptString(std::string_view key, std::string fallback) {
    if (!Has(key)) {
        used_.emplace_back(key);
        return fallback;
    }
    return String(key, true);
}

// Slot 0 holds Korean and slot 1 English. Finish makes a key for a further language an error, and
// a missing object is reported once, leaving both texts empty.
Texts JsonObjectReader::Text(std::string_view key) {
    JsonObjectReader o = Object(key);
    Texts t;
    t[0] = o.String("ko");
    t[1] = o.String("en");
    o.Finish();
    return t;
}

Vector2 JsonObjectReader::Vec2(std::string_view key) {
    JsonArrayReader a = Array(key);
    // With the wrong number of entries none of them is read. Braces evaluate left to right, so the
    // first bad entry is reported first.
    if (!a.ExpectSize(2)) return {};
    return {a.Float(0), a.Float(1)};
}

Vector2 JsonObjectReader::OptVec2(std::string_view key, Vector2 fallback) {
    if (!Has(key)) {
        used_.emplace_back(key);
        return fallback;
    }
    return Vec2(key);
}

Vector3 JsonObjectReader::Vec3(std::string_view key) {
    JsonArrayReader a = Array(key);
    if (!a.ExpectSize(3)) return {};
    return {a.Float(0), a.Float(1), a.Float(2)};
}

Color JsonObjectReader::ColorValue(std::string_view key) {
    JsonArrayReader a = Array(key);
    if (!a.ExpectSize(4)) return {};
    // Each of the four channels must lie in 0..1, and the fourth cannot be left out.
    return {a.Float(0, 0, 1), a.Float(1, 0, 1), a.Float(2, 0, 1), a.Float(3, 0, 1)};
}

std::vector<SoundType> JsonObjectReader::OptSounds(std::string_view key) {
    std::vector<SoundType> out;
    JsonArrayReader a = OptArray(key);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string name = a.String(i);
        SoundType s = SoundType::None;
        // An empty name means String has already reported the entry. The name of None itself is
        // refused like an unknown one.
        if (!name.empty() && (!ParseEnum(name, s) || s == SoundType::None))
            reader_->Fail(a.At(i), "unknown SoundType \"" + name + "\"");
        // Pushed even after a failure, so positions in the result match those in the list.
        out.push_back(s);
    }
    return out;
}

JsonObjectReader JsonObjectReader::Object(std::string_view key) {
    const json* v = Field(key, true);
    // Dropping a node of the wrong type keeps the reads inside it quiet, leaving one message for
    // one mistake.
    if (v != nullptr && !v->is_object()) {
        reader_->Fail(Join(key), "expected an object");
        v = nullptr;
    }
    return JsonObjectReader(*reader_, v, Join(key));
}

// Inside an absent object even required reads report nothing, because Field returns on the null
// node before it can fail.
JsonObjectReader JsonObjectReader::OptObject(std::string_view key) {
    if (!Has(key)) {
        used_.emplace_back(key);
        return JsonObjectReader(*reader_, nullptr, Join(key));
    }
    return Object(key);
}

JsonArrayReader JsonObjectReader::Array(std::string_view key) {
    const json* v = Field(key, true);
    if (v != nullptr && !v->is_array()) {
        reader_->Fail(Join(key), "expected a list");
        v = nullptr;
    }
    return JsonArrayReader(*reader_, v, Join(key));
}

// An absent list has size 0, so a loop over it simply does not run.
JsonArrayReader JsonObjectReader::OptArray(std::string_view key) {
    if (!Has(key)) {
        used_.emplace_back(key);
        return JsonArrayReader(*reader_, nullptr, Join(key));
    }
    return Array(key);
}

// Stops at the first unknown key. The json type keeps its keys sorted, so that is the first by
// name, not by place in the file.
void JsonObjectReader::Finish() {
    if (node_ == nullptr) return;
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '_') continue;
        bool known = false;
        for (const std::string& u : used_) {
            if (u == key) {
                known = true;
                break;
            }
        }
        if (!known) {
            reader_->Fail(Join(key), "unknown field");
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------

JsonArrayReader::JsonArrayReader(JsonReader& reader, const json* node, std::string path)
    : reader_(&reader), node_(node), path_(std::move(path)) {}

std::size_t JsonArrayReader::size() const { return node_ ? node_->size() : 0; }

bool JsonArrayReader::ExpectSize(std::size_t n) {
    // No message here: the list was reported when it was opened, or it is an optional one that is
    // absent.
    if (node_ == nullptr) return false;
    if (node_->size() != n) {
        reader_->Fail(path_, "expected " + std::to_string(n) + (n == 1 ? " entry" : " entries") +
                                 ", found " + std::to_string(node_->size()));
        return false;
    }
    return true;
}

// An index past the end gives a reader with a null node and no report.
JsonObjectReader JsonArrayReader::Object(std::size_t i) {
    const json* v = (node_ && i < node_->size()) ? &(*node_)[i] : nullptr;
    if (v != nullptr && !v->is_object()) {
        reader_->Fail(At(i), "expected an object");
        v = nullptr;
    }
    return JsonObjectReader(*reader_, v, At(i));
}

// Reading past the end gives 0 silently, so a list of fixed length needs ExpectSize first.
float JsonArrayReader::Float(std::size_t i, double min, double max) {
    if (node_ == nullptr || i >= node_->size()) return 0;
    return json_value::ToFloat(*reader_, (*node_)[i], At(i), min, max);
}

std::int32_t JsonArrayReader::Int(std::size_t i, double min, double max) {
    if (node_ == nullptr || i >= node_->size()) return 0;
    return json_value::ToInt(*reader_, (*node_)[i], At(i), min, max);
}

bool JsonArrayReader::Bool(std::size_t i) {
    if (node_ == nullptr || i >= node_->size()) return false;
    const json& v = (*node_)[i];
    if (!v.is_boolean()) {
        reader_->Fail(At(i), "expected true or false");
        return false;
    }
    return v.get<bool>();
}

std::string JsonArrayReader::String(std::size_t i, bool allowEmpty) {
    if (node_ == nullptr || i >= node_->size()) return {};
    const json& v = (*node_)[i];
    if (!v.is_string()) {
        reader_->Fail(At(i), "expected a text");
        return {};
    }
    std::string s = v.get<std::string>();
    if (s.empty() && !allowEmpty) reader_->Fail(At(i), "must not be empty");
    return s;
}
