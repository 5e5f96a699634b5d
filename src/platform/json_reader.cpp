/*
 * Turns a file into a JSON object in stages: find it, read it whole, parse it, check its top
 * level. Each stage that fails records its reason through Fail and returns at once. A parse error
 * carries only a byte offset, which Where turns into a position by walking the same text again.
 */
#include "platform/json_reader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

using nlohmann::json;

namespace {

// Line and column (from 1) of a byte offset, for parse errors a designer can find.
std::string Where(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

void JsonReader::Fail(std::string_view path, std::string_view what) {
    if (!error_.empty()) return;
    error_ = file_;
    error_ += ": ";
    if (!path.empty()) {
        error_ += path;
        error_ += ": ";
    }
    error_ += what;
}

bool JsonReader::Parse(json& out) {
    std::error_code ec;
    // The error_code overload reports failure by returning false instead of throwing; a directory
    // also ends up here.
    if (!std::filesystem::is_regular_file(file_, ec)) {
        Fail("", "missing file");
        return false;
    }
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        Fail("", "cannot read file");
        return false;
    }
    const std::string s = text.str();
    try {
        out = json::parse(s);
    } catch (const json::parse_error& e) {
        Fail("", "not valid JSON (" + Where(s, e.byte) + ")");
        return false;
    } catch (const std::exception&) {
        Fail("", "not valid JSON");
        return false;
    }
    if (!out.is_object()) {
        Fail("", "expected an object at the top");
        return false;
    }
    return true;
}
