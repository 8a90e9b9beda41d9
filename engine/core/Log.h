#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { DEBUG, INFO, WARNING, ERROR };

// The engine log. Lines go to stderr, and to every capture that is alive (tests read them).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logAt(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Replaces where log lines go (the desktop program keeps stderr; the phone's log is another sink).
using LogSink =
    std::function<void(LogLevel level, const std::string& tag, const std::string& line)>;
void setLogSink(LogSink sink);

// While alive, records every line logged from any thread.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();
};

}  // namespace engine
