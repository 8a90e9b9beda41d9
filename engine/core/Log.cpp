/*
 * Formats printf-style messages and hands each finished line to every live LogCapture, then to the
 * installed sink or, without one, to standard error. One mutex guards the sink and the captured
 * lines, so any thread may log. The sink runs with that mutex held and must not log or use a
 * LogCapture itself, as the mutex is not recursive.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace engine {

namespace {
// Built on first use, like the sink and the captures below, so that logging works even from
// another file's static initialisers.
std::mutex& _mutex() {
    static std::mutex m;
    return m;
}
LogSink& _sink() {
    static LogSink s;
    return s;
}
std::map<const LogCapture*, std::vector<std::string>>& _captures() {
    static std::map<const LogCapture*, std::vector<std::string>> c;
    return c;
}

const char* _levelName(LogLevel level) {
    switch (level) {
        case LogLevel::DEBUG:
            return "D";
        case LogLevel::INFO:
            return "I";
        case LogLevel::WARNING:
            return "W";
        case LogLevel::ERROR:
            return "E";
    }
    return "?";
}

std::string _format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures. It uses up the argument list it reads, hence the copy.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::string text(static_cast<size_t>(n), '\0');
    // The size passed counts the terminating null: for "%d" with 42, n is 2 and the limit 3.
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// The console shows the detail of the debug level only when asked (HOLLOWSEEK_DEBUG set);
// captures get every line.
bool _consoleShows(LogLevel level) {
    // Read once, so a later change of the variable has no effect.
    static const bool debug = std::getenv("HOLLOWSEEK_DEBUG") != nullptr;
    return level != LogLevel::DEBUG || debug;
}

// A line is one line: a message written with its own line feed (as the zip messages are) gets
// no blank line after it.
void _deliverLogLine(LogLevel level, const std::string& tag, std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    std::lock_guard lock(_mutex());
    for (auto& [capture, lines] : _captures())
        lines.push_back(line);
    // A sink replaces the console and gets debug lines too.
    if (_sink()) {
        _sink()(level, tag, line);
    } else if (_consoleShows(level)) {
        std::fprintf(stderr, "%s/%s: %s\n", _levelName(level), tag.c_str(), line.c_str());
    }
}
}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = _format(format, args);
    va_end(args);
    _deliverLogLine(LogLevel::INFO, "engine", line);
}

void logAt(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = _format(format, args);
    va_end(args);
    _deliverLogLine(level, tag, line);
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(_mutex());
    _sink() = std::move(sink);
}

LogCapture::LogCapture() {
    std::lock_guard lock(_mutex());
    // Creates the empty entry that starts the capture, keyed by this object's address.
    _captures()[this];
}

LogCapture::~LogCapture() {
    std::lock_guard lock(_mutex());
    _captures().erase(this);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(_mutex());
    return _captures().at(this);
}

bool LogCapture::contains(const std::string& fragment) const {
    // lines() takes the lock itself, so it must not be held here; the search runs on a copy.
    auto all = lines();
    return std::any_of(all.begin(), all.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard lock(_mutex());
    // Empties the list but keeps the entry, so capturing goes on.
    _captures().at(this).clear();
}

}  // namespace engine
