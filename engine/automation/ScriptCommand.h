#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/TouchInput.h"

namespace engine {

// One automation command. Coordinates are design points; times are seconds.
struct ScriptCommand {
    enum class Kind {
        WAIT,
        FRAMES,
        TAP,
        DOWN,
        MOVE,
        UP,
        CANCEL,
        DRAG,
        PINCH,
        KEY,
        DUMP,
        SHOT,
        SETTINGS,
        CLOCK,
        STATS,
        IDLE,
        QUIT
    };

    Kind kind = Kind::WAIT;
    int line = 0;        // 1-based line of the script
    double seconds = 0;  // wait, drag, pinch, clock, idle (its limit)
    int count = 0;       // frames; touch id for down, move, up
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_BACK;  // key
    Vec2 from;                                 // tap, down/move/up, drag start, pinch centre
    std::vector<TouchPoint> fingers;           // down/move/up: every finger of the event
    Vec2 to;                                   // drag end
    float startDistance = 0, endDistance = 0;  // pinch: finger spacing at start and end
    std::string file;  // dump, settings, stats (empty: standard output), shot

    static constexpr double kIdleLimitSeconds = 30;  // idle without SECONDS
    // The picture formats a shot writes, by the file name's ending (any case).
    static bool isPngName(const std::string& file);
    static bool isJpegName(const std::string& file);
    // The keys a script presses, by the name `key NAME` gives them (back, p, space); null for a
    // key that has none.
    static const char* keyName(EventKeyboard::KeyCode key);

    // Every command with its arguments as a script writes them ("tap X Y"), in the order of
    // the one table the parser reads, joined by " · " into lines of at most `width` bytes, each
    // line after `indent`: the list that --help and the README show.
    static std::string synopsisLines(const std::string& indent, size_t width);

    // The command on one line, or none for a blank or comment line ('#' starts a comment).
    // Sets `error` (naming the line and what is wrong) and returns none for a bad line.
    static std::optional<ScriptCommand> parse(const std::string& text, int line,
                                              std::string& error);
};

}  // namespace engine
