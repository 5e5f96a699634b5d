// The game's log: plain, warning and error lines through one replaceable sink.
// Game logic never throws; an unexpected state becomes a "Bug : " error line and the caller
// returns its neutral value. Tests install a LogCapture to read the lines back.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
// Writes "Bug : " + what as an error line.
void LogBug(std::string_view what);

// While alive, every line goes to this capture instead of stderr (innermost capture wins).
class LogCapture {
public:
    // Lines below `minimum` are dropped (a long simulation keeps only warnings and errors).
    explicit LogCapture(LogLevel minimum = LogLevel::Info);
    // With passOn, a filter instead: lines from `minimum` up go on to the sink outside (stderr)
    // as they come, and are not kept; the rest are dropped.
    LogCapture(LogLevel minimum, bool passOn);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    // Lines beginning with "Bug : ".
    std::vector<std::string> Bugs() const;
    void Clear() { lines_.clear(); }

private:
    friend void WriteLog(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
    LogLevel minimum_;
    LogCapture* previous_;
    bool passOn_ = false;
};

void WriteLog(LogLevel level, std::string_view text);
