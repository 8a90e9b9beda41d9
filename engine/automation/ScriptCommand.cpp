/*
 * Turns one line of an automation script into a ScriptCommand, and describes the command language
 * for help text. A line loses its comment, is split into words, is matched by its first word
 * against one syntax table, and its remaining words are then checked and stored according to the
 * kind. The same table supplies the synopsis and the wording of error messages, so those follow it
 * by themselves. A failed check throws the half-filled command away, so callers receive a complete
 * command or none. Nothing here runs a command.
 */
#include "engine/automation/ScriptCommand.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace {

using Kind = ScriptCommand::Kind;

// One row of the command language. An empty `arguments` text means the command takes none, and the
// code that prints a row then leaves out the space after the name.
struct Syntax {
    const char* name;
    Kind kind;
    const char* arguments;  // as the error message shows them
};

// The order here is the order of the synopsis. The argument text is only for display: the real
// checks are in _fill, so a new row also needs a case there or its lines are reported as
// malformed.
const Syntax kSyntax[] = {
    {"wait", Kind::WAIT, "SECONDS"},
    {"frames", Kind::FRAMES, "N"},
    {"tap", Kind::TAP, "X Y"},
    {"down", Kind::DOWN, "ID X Y"},
    {"move", Kind::MOVE, "ID X Y"},
    {"up", Kind::UP, "ID X Y"},
    {"cancel", Kind::CANCEL, ""},
    {"drag", Kind::DRAG, "X1 Y1 X2 Y2 SECONDS"},
    {"pinch", Kind::PINCH, "CX CY D1 D2 SECONDS"},
    {"key", Kind::KEY, "back|p|space"},
    {"dump", Kind::DUMP, "[FILE]"},
    {"shot", Kind::SHOT, "FILE.png"},
    {"settings", Kind::SETTINGS, "[FILE]"},
    {"clock", Kind::CLOCK, "+SECONDS"},
    {"stats", Kind::STATS, "[FILE]"},
    {"idle", Kind::IDLE, "[SECONDS]"},
    {"quit", Kind::QUIT, ""},
};

using KeyCode = engine::EventKeyboard::KeyCode;
// Read in both directions: name to code when parsing, code to name in keyName. The names are also
// spelled out in the `key` row of kSyntax, which has to change along with this table.
const std::pair<const char*, KeyCode> kKeys[] = {
    {"back", KeyCode::KEY_BACK},
    {"p", KeyCode::KEY_P},
    {"space", KeyCode::KEY_SPACE},
};

// The whole word must be a number: strtod stops at the first character it can't use, so "12x"
// leaves `end` at the x and is refused. An empty word needs its own test because `end` would
// already be at the terminator. The finite test turns away "nan" and "inf", which strtod accepts.
std::optional<double> _number(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Reads the words after the command name into `values`; false when any is not a number.
bool _numbers(const std::vector<std::string>& words, std::vector<double>& values) {
    // Word 0 is the command name, so on success `values` gains exactly one number per argument,
    // and values[0] is the first argument.
    for (size_t i = 1; i < words.size(); ++i) {
        auto value = _number(words[i]);
        if (!value)
            return false;
        values.push_back(*value);
    }
    return true;
}

// The upper bound keeps the later cast to int in range; fractions and negative numbers are refused
// rather than rounded.
bool _wholeNumber(double value) {
    return value >= 0 && value <= 1e9 && std::floor(value) == value;
}

// Fills `command` from the words; false when they do not fit the command's syntax.
bool _fill(ScriptCommand& command, const std::vector<std::string>& words) {
    // Needs at least one word, which parse ensures; with none the subtraction would wrap around.
    const size_t arguments = words.size() - 1;
    std::vector<double> v;
    switch (command.kind) {
        case Kind::CANCEL:
        case Kind::QUIT:
            return arguments == 0;
        case Kind::KEY:
            if (arguments != 1)
                return false;
            for (const auto& [name, key] : kKeys) {
                if (words[1] == name) {
                    command.key = key;
                    return true;
                }
            }
            return false;
        case Kind::DUMP:
        case Kind::SETTINGS:
        case Kind::STATS:
            // The file is optional; without it `file` stays empty, which stands for standard
            // output.
            if (arguments == 1)
                command.file = words[1];
            return arguments <= 1;
        case Kind::SHOT:
            if (arguments != 1 ||
                !(ScriptCommand::isPngName(words[1]) || ScriptCommand::isJpegName(words[1])))
                return false;
            command.file = words[1];
            return true;
        case Kind::CLOCK:
            // The size test comes first so that the character after the plus sign exists when it
            // is looked at below.
            if (arguments != 1 || words[1].size() < 2 || words[1][0] != '+')
                return false;
            // The plus sign is cut off before the number is read, so "+90" gives 90. As strtod
            // takes a sign of its own, "+-0" and "++5" would pass without the tests on the second
            // character.
            if (auto s = _number(words[1].substr(1));
                s && *s >= 0 && words[1][1] != '+' && words[1][1] != '-') {
                command.seconds = *s;
                return true;
            }
            return false;
        case Kind::IDLE:
            // The default goes in first, so a bare `idle` can return at once. A given limit must
            // be above zero, whereas `wait 0` is allowed.
            command.seconds = ScriptCommand::kIdleLimitSeconds;
            if (arguments == 0)
                return true;
            if (arguments != 1 || !_numbers(words, v) || v[0] <= 0)
                return false;
            command.seconds = v[0];
            return true;
        case Kind::WAIT:
            if (arguments != 1 || !_numbers(words, v) || v[0] < 0)
                return false;
            command.seconds = v[0];
            return true;
        case Kind::FRAMES:
            if (arguments != 1 || !_numbers(words, v) || !_wholeNumber(v[0]))
                return false;
            command.count = static_cast<int>(v[0]);
            return true;
        case Kind::TAP:
            if (arguments != 2 || !_numbers(words, v))
                return false;
            command.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
            return true;
        case Kind::DOWN:
        case Kind::MOVE:
        case Kind::UP:
            // One finger, or several in one event (as two fingers of a pinch come).
            if (arguments == 0 || arguments % 3 != 0 || !_numbers(words, v))
                return false;
            // Each finger is a group of three numbers: `down 0 10 20 1 30 40` yields finger 0 at
            // (10, 20) and finger 1 at (30, 40). The test for a multiple of three keeps v[i + 2]
            // within the list.
            for (size_t i = 0; i < v.size(); i += 3) {
                if (!_wholeNumber(v[i]))
                    return false;
                command.fingers.push_back(
                    {static_cast<int>(v[i]),
                     {static_cast<float>(v[i + 1]), static_cast<float>(v[i + 2])}});
            }
            // The first finger is repeated in the single-touch fields. front() has an element here
            // because zero arguments were refused above.
            command.count = command.fingers.front().id;
            command.from = command.fingers.front().location;
            return true;
        case Kind::DRAG:
            if (arguments != 5 || !_numbers(words, v) || v[4] < 0)
                return false;
            command.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
            command.to = {static_cast<float>(v[2]), static_cast<float>(v[3])};
            command.seconds = v[4];
            return true;
        case Kind::PINCH:
            // Both finger distances must be above zero, while a duration of zero is accepted.
            if (arguments != 5 || !_numbers(words, v) || v[2] <= 0 || v[3] <= 0 || v[4] < 0)
                return false;
            command.from = {static_cast<float>(v[0]), static_cast<float>(v[1])};
            command.startDistance = static_cast<float>(v[2]);
            command.endDistance = static_cast<float>(v[3]);
            command.seconds = v[4];
            return true;
    }
    // Every Kind returns from its own case. The switch has no default, so a compiler can warn when
    // a new Kind lacks one.
    return false;
}

}  // namespace

std::string ScriptCommand::synopsisLines(const std::string& indent, size_t width) {
    constexpr std::string_view kBetween = " · ";
    std::string lines, line;
    for (const Syntax& syntax : kSyntax) {
        std::string synopsis = syntax.name;
        if (*syntax.arguments)
            synopsis += std::string(" ") + syntax.arguments;
        // Breaks before an entry that would pass `width`, counting the indent and the four bytes
        // of the separator. With an indent of 2, "wait SECONDS" (12) and "frames N" (8) need 2 +
        // 12 + 4 + 8 = 26 bytes, so they share a line at width 26 but not at 25. An entry too long
        // by itself still gets a line, since an empty line is never broken.
        if (!line.empty() &&
            indent.size() + line.size() + kBetween.size() + synopsis.size() > width) {
            lines += indent + line + "\n";
            line.clear();
        }
        if (!line.empty())
            line += kBetween;
        line += synopsis;
    }
    return lines + indent + line + "\n";
}

std::optional<ScriptCommand> ScriptCommand::parse(const std::string& text, int line,
                                                  std::string& error) {
    error.clear();
    // Without a '#', find returns npos and substr keeps the whole text. The cut is made at the
    // first '#' anywhere, and words split at white space, so a file name can hold neither.
    std::istringstream in(text.substr(0, text.find('#')));
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // `error` stays empty here, which is how a caller tells a blank line from a bad one.
    if (words.empty())
        return std::nullopt;

    for (const Syntax& syntax : kSyntax) {
        if (words[0] != syntax.name)
            continue;
        ScriptCommand command;
        command.kind = syntax.kind;
        command.line = line;
        if (_fill(command, words))
            return command;
        error = "line " + std::to_string(line) + ": malformed '" + words[0] +
                "' (want: " + syntax.name + (*syntax.arguments ? " " : "") + syntax.arguments +
                "): " + text;
        return std::nullopt;
    }
    error = "line " + std::to_string(line) + ": unknown command '" + words[0] + "': " + text;
    return std::nullopt;
}

}  // namespace engine

namespace engine {

namespace {

// Only the name's characters are lowered, so `suffix` must be given in lower case. A name that is
// nothing but the suffix, such as ".png", doesn't count. The cast to unsigned char is needed
// because tolower is undefined for negative char values.
bool _endsWith(const std::string& name, const char* suffix) {
    const size_t length = std::strlen(suffix);
    if (name.size() <= length)
        return false;
    return std::equal(
        name.end() - static_cast<std::ptrdiff_t>(length), name.end(), suffix,
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

bool ScriptCommand::isPngName(const std::string& file) {
    return _endsWith(file, ".png");
}

bool ScriptCommand::isJpegName(const std::string& file) {
    return _endsWith(file, ".jpg") || _endsWith(file, ".jpeg");
}

// The pointer refers to a string literal in kKeys, so it stays valid and must not be freed.
const char* ScriptCommand::keyName(EventKeyboard::KeyCode key) {
    for (const auto& [name, code] : kKeys)
        if (code == key)
            return name;
    return nullptr;
}

}  // namespace engine
