// Typed, path-tracking reads of one authored JSON file. The first problem found is kept as one
// line "<file>: <path>: <what>" and every later read returns a neutral value, so a loader can read
// a whole file straight through and check ok() once. Keys beginning with "_" are designer notes
// and are ignored; any other key that no read asked for is reported as an unknown field, which
// catches misspelt figures.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Enums.h"
#include "data/Texts.h"
#include "platform/json_reader.h"
#include "platform/math.h"

class JsonArrayReader;

class JsonObjectReader {
public:
    static constexpr double kNoMin = -std::numeric_limits<double>::infinity();
    static constexpr double kNoMax = std::numeric_limits<double>::infinity();

    JsonObjectReader(JsonReader& reader, const nlohmann::json* node, std::string path);

    const std::string& path() const { return path_; }
    JsonReader& reader() const { return *reader_; }
    bool Has(std::string_view key) const;

    float Float(std::string_view key, double min = kNoMin, double max = kNoMax);
    float OptFloat(std::string_view key, float fallback, double min = kNoMin, double max = kNoMax);
    std::int32_t Int(std::string_view key, double min = kNoMin, double max = kNoMax);
    std::int32_t OptInt(std::string_view key, std::int32_t fallback, double min = kNoMin,
                        double max = kNoMax);
    bool Bool(std::string_view key);
    bool OptBool(std::string_view key, bool fallback);
    std::string String(std::string_view key, bool allowEmpty = false);
    std::string OptString(std::string_view key, std::string fallback = {});
    // {"ko": "...", "en": "..."}, both non-empty.
    Texts Text(std::string_view key);
    Vector2 Vec2(std::string_view key);
    Vector2 OptVec2(std::string_view key, Vector2 fallback);
    Vector3 Vec3(std::string_view key);
    Color ColorValue(std::string_view key);
    std::vector<SoundType> OptSounds(std::string_view key);

    template <class E>
    E Enum(std::string_view key, const char* enumName) {
        const nlohmann::json* v = Field(key, true);
        return v ? ToEnumValue<E>(*v, Join(key), enumName) : E{};
    }
    template <class E>
    E OptEnum(std::string_view key, const char* enumName, E fallback) {
        const nlohmann::json* v = Field(key, false);
        return v ? ToEnumValue<E>(*v, Join(key), enumName) : fallback;
    }

    JsonObjectReader Object(std::string_view key);
    JsonObjectReader OptObject(std::string_view key);  // empty reader when absent
    JsonArrayReader Array(std::string_view key);
    JsonArrayReader OptArray(std::string_view key);

    // Reports the first key that no read asked for.
    void Finish();

    std::string Join(std::string_view key) const;

private:
    const nlohmann::json* Field(std::string_view key, bool required);
    template <class E>
    E ToEnumValue(const nlohmann::json& v, const std::string& at, const char* enumName) {
        E out{};
        if (!v.is_string()) {
            reader_->Fail(at, std::string("expected a ") + enumName + " name");
        } else if (!ParseEnum(v.get_ref<const std::string&>(), out)) {
            reader_->Fail(at, "unknown " + std::string(enumName) + " \"" +
                                  v.get_ref<const std::string&>() + "\"");
        }
        return out;
    }

    JsonReader* reader_;
    const nlohmann::json* node_;  // null when absent or of the wrong type
    std::string path_;
    std::vector<std::string> used_;
};

class JsonArrayReader {
public:
    JsonArrayReader(JsonReader& reader, const nlohmann::json* node, std::string path);

    std::size_t size() const;
    const std::string& path() const { return path_; }
    std::string At(std::size_t i) const { return path_ + "[" + std::to_string(i) + "]"; }
    JsonObjectReader Object(std::size_t i);
    float Float(std::size_t i, double min = JsonObjectReader::kNoMin,
                double max = JsonObjectReader::kNoMax);
    std::int32_t Int(std::size_t i, double min = JsonObjectReader::kNoMin,
                     double max = JsonObjectReader::kNoMax);
    bool Bool(std::size_t i);
    std::string String(std::size_t i, bool allowEmpty = false);
    // Fails unless the array holds exactly n entries.
    bool ExpectSize(std::size_t n);

private:
    JsonReader* reader_;
    const nlohmann::json* node_;
    std::string path_;
};

// Shared conversions for a single value at a path (used by both readers).
namespace json_value {
float ToFloat(JsonReader& r, const nlohmann::json& v, const std::string& at, double min, double max);
std::int32_t ToInt(JsonReader& r, const nlohmann::json& v, const std::string& at, double min,
                   double max);
}  // namespace json_value
