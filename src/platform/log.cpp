/*
 * Routes each line to the innermost live LogCapture, or to stderr when there is none. Captures
 * form a stack linked through previous_ with g_capture as its top: construction pushes,
 * destruction pops, so they must end in the reverse order of their creation. A keeping capture
 * ends a line's journey, while a filtering one hands it outward.
 */
#include "platform/log.h"

#include <cstdio>

namespace {
LogCapture* g_capture = nullptr;
}

void WriteLog(LogLevel level, std::string_view text) {
    if (g_capture && g_capture->passOn_) {
        if (level < g_capture->minimum_) return;
        // The filter steps aside while the line is written again, so the recursion meets the next
        // capture out, or stderr. Without that it would find itself forever.
        LogCapture* self = g_capture;
        g_capture = self->previous_;
        WriteLog(level, text);
        g_capture = self;
        return;
    }
    if (g_capture) {
        if (level >= g_capture->minimum_) g_capture->lines_.push_back({level, std::string(text)});
        return;
    }
    const char* prefix = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
    // A string_view need not end in a null, so the length is passed as the precision.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log(std::string_view text) { WriteLog(LogLevel::Info, text); }
void LogWarning(std::string_view text) { WriteLog(LogLevel::Warning, text); }
void LogError(std::string_view text) { WriteLog(LogLevel::Error, text); }
void LogBug(std::string_view what) {
    std::string line = "Bug : ";
    line += what;
    WriteLog(LogLevel::Error, line);
}

LogCapture::LogCapture(LogLevel minimum) : minimum_(minimum), previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

LogCapture::LogCapture(LogLevel minimum, bool passOn) : LogCapture(minimum) { passOn_ = passOn; }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a fragment found twice in one line adds one.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

std::vector<std::string> LogCapture::Bugs() const {
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.text.rfind("Bug : ", 0) == 0) out.push_back(l.text);
    return out;
}
