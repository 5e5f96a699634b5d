// The one reader of authored JSON files (data, animators): reads and parses a file and keeps the
// first problem found as one line "<file>: <path>: <what>", so a loader can read a whole file
// straight through and check ok() once. Typed, path-tracking reads of the game's data build on it
// (data/JsonReader.h); the animator loader adds its own few checks.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class JsonReader {
public:
    explicit JsonReader(std::string fileLabel) : file_(std::move(fileLabel)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& file() const { return file_; }

    // Records a problem at path (empty path: the file itself). Only the first one is kept.
    void Fail(std::string_view path, std::string_view what);

    // Reads and parses the file; false (with the error set) when it is missing or not JSON.
    bool Parse(nlohmann::json& out);

private:
    std::string file_;
    std::string error_;
};
