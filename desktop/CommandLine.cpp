/*
 * Turns the program's arguments into a CommandLine and writes the help text, both from one table
 * of flags, so a row added there is parsed and documented together. Parsing finds the row of each
 * argument, takes a value from behind the equals sign or from the next argument, and hands it to
 * the row's setter, which stores it or refuses it with a message. Rules that join two flags are
 * checked after the last argument, so flags may come in any order. The first problem ends parsing
 * with no result and its message in `error`.
 */
#include "desktop/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "game/app/GameEntry.h"

namespace desktop {

namespace {

// The message of --frame-size spells this limit out as text, so the two must change together.
constexpr int kMaxFrameSide = 16384;

// The number must fill the whole text: "1280px" stops at the p and is refused, as are an empty
// side, a leading space and a number too large for an int. `out` may have been written even when
// the answer is false.
bool _parseSide(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out > 0 && out <= kMaxFrameSide;
}

// Splits at the first x of either case: "1280x720" gives 1280 and 720, while "1280x720x2" leaves
// "720x2" as the height, which is refused.
std::optional<engine::Size> _parseFrameSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    int width = 0, height = 0;
    // The test for a missing x has to come first: npos + 1 wraps to 0, so a bare "720" would
    // otherwise be read as both width and height.
    if (x == std::string::npos || !_parseSide(text.substr(0, x), width) ||
        !_parseSide(text.substr(x + 1), height))
        return std::nullopt;
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

// Takes what strtod takes, fractions and exponents included: "1.5" or "1e3". Zero is valid.
std::optional<double> _parseSeconds(const std::string& text) {
    // On empty text strtod stops at the terminator and returns 0, which the checks below would
    // accept as a real zero.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", and returns infinity on overflow; the finite test refuses
    // them all.
    if (*end != '\0' || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

std::optional<int> _parseLevel(const std::string& text) {
    int level = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, level);
    if (ec != std::errc() || ptr != end || level < 1 || level > LevelTables::kLastLevel)
        return std::nullopt;
    return level;
}

std::optional<int> _parseMode(const std::string& text) {
    if (text == "random")
        return RANDOM_MODE;
    if (text == "image")
        return IMAGE_MODE;
    if (text == "silhouette")
        return SILHOUETTE_MODE;
    return std::nullopt;
}

// One flag: its name, what its value stands for in the usage (empty: it takes none), its help
// (lines after the first are indented under it), and what it stores. A setter sees a non-empty
// value for a flag that takes one, and may set `error` and return false.
struct Flag {
    const char* name;
    // Empty rather than null for a flag without a value, since parsing and usage both read its
    // first character.
    const char* value;
    const char* help;
    // A plain function pointer, so a lambda in the table can't capture anything.
    bool (*set)(CommandLine& line, const std::string& value, std::string& error);
};

// A flag's value as it stands.
template <std::string CommandLine::*field>
bool _text(CommandLine& line, const std::string& value, std::string&) {
    // A flag given twice keeps its last value.
    line.*field = value;
    return true;
}

// A flag that takes no value.
template <bool CommandLine::*field>
bool _on(CommandLine& line, const std::string&, std::string&) {
    line.*field = true;
    return true;
}

// The help lists the flags in this order. No help text may end in a newline, or the indent added
// after it would push the next flag out of its column.
const Flag kFlags[] = {
    {"--resources", "DIR",
     "resource root (default: " HS_INSTALLED_RESOURCES " from the program,\n"
     "or the assets beside it or one folder up)",
     _text<&CommandLine::resources>},
    {"--writable", "DIR", "writable directory (default: $XDG_DATA_HOME/hollowseek/)",
     _text<&CommandLine::writable>},
    {"--catalog-url", "URL", "catalog server base address", _text<&CommandLine::catalogUrl>},
    {"--frame-size", "WxH",
     "frame size in pixels, which picks the screen profile; a size given\n"
     "here opens at zoom 1, shrunk to fit a smaller screen (default: the\n"
     "largest of 1920x1080, 1600x900 and 1280x720 that fits within 85 % of\n"
     "the screen's usable area, else 1280x720 shrunk to fit it; headless 1280x720)",
     [](CommandLine& line, const std::string& value, std::string& error) {
         line.frameSize = _parseFrameSize(value);
         if (!line.frameSize)
             error =
                 "--frame-size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '" + value + "'";
         return bool(line.frameSize);
     }},
    {"--headless", "", "no window, no sound; virtual clock, as fast as possible",
     _on<&CommandLine::headless>},
    {"--script", "FILE|-", "run automation commands, then exit", _text<&CommandLine::script>},
    {"--clock-start", "SECONDS", "headless: Unix time at which the virtual clock starts",
     [](CommandLine& line, const std::string& value, std::string& error) {
         line.clockStart = _parseSeconds(value);
         if (!line.clockStart)
             error = "--clock-start wants a Unix time in seconds (0 or more), not '" + value + "'";
         return bool(line.clockStart);
     }},
    {"--wait-for-folder", "SECONDS",
     "headless: how long to wait for another copy to leave the writable\n"
     "directory (default 60)",
     [](CommandLine& line, const std::string& value, std::string& error) {
         line.folderWait = _parseSeconds(value);
         if (!line.folderWait)
             error = "--wait-for-folder wants seconds (0 or more), not '" + value + "'";
         return bool(line.folderWait);
     }},
    {"--record", "FILE", "write what the player does as a script that replays headless",
     _text<&CommandLine::record>},
    {"--level", "N", "after loading, play level N (1 to 12; default 1)",
     [](CommandLine& line, const std::string& value, std::string& error) {
         // The limit comes from LevelTables::kLastLevel, but the help above has its number written
         // out.
         line.level = _parseLevel(value);
         if (!line.level)
             error = "--level wants a level from 1 to " + std::to_string(LevelTables::kLastLevel) +
                     ", not '" + value + "'";
         return bool(line.level);
     }},
    {"--mode", "M",
     "after loading, play in mode M: random, image (default) or\n"
     "silhouette",
     [](CommandLine& line, const std::string& value, std::string& error) {
         line.mode = _parseMode(value);
         if (!line.mode)
             error = "--mode wants random, image or silhouette, not '" + value + "'";
         return bool(line.mode);
     }},
    {"--help", "", "this text (also -h)", _on<&CommandLine::help>},
};

const Flag* _findFlag(const std::string& name) {
    if (name == "-h")
        return _findFlag("--help");
    for (const Flag& flag : kFlags)
        if (name == flag.name)
            return &flag;
    return nullptr;
}

}  // namespace

// `args` begins with the first flag; a program name in front would be refused as an unknown flag.
std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args,
                                              std::string& error) {
    CommandLine result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only the first equals sign splits, so "--record=a=b.txt" stores "a=b.txt". A single-dash
        // argument is not split, which makes "-h=1" an unknown flag.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        const Flag* flag = _findFlag(name);
        if (!flag) {
            error = "unknown flag '" + name + "' (see --help)";
            return std::nullopt;
        }
        std::string value;
        if (*flag->value == '\0') {
            if (inlineValue) {
                error = name + " takes no value";
                return std::nullopt;
            }
        } else {
            // The next argument is taken even if it starts with a dash, which is how "--script -"
            // works.
            if (inlineValue)
                value = *inlineValue;
            else if (i + 1 < args.size())
                value = args[++i];
            // Catches both "--script=" and a flag left without a value at the end, so setters can
            // rely on non-empty text.
            if (value.empty()) {
                error = name + " needs a value";
                return std::nullopt;
            }
        }
        if (!flag->set(result, value, error))
            return std::nullopt;
    }
    // Help is exempt, so "--headless --help" still parses.
    if (result.headless && result.script.empty() && !result.help) {
        error = "--headless needs --script FILE (or --script - for standard input)";
        return std::nullopt;
    }
    // Tests whether the flag was given, not its value: "--clock-start 0" counts too.
    if (result.clockStart && !result.headless) {
        error = "--clock-start only works with --headless";
        return std::nullopt;
    }
    if (result.folderWait && !result.headless) {
        error = "--wait-for-folder only works with --headless";
        return std::nullopt;
    }
    return result;
}

std::string CommandLine::usage() {
    auto synopsis = [](const Flag& flag) {
        std::string left = std::string("  ") + flag.name;
        if (*flag.value != '\0')
            left += std::string(" ") + flag.value;
        return left;
    };
    size_t helpColumn = 0;  // the help texts start in one column, two past the longest flag
    // The longest entry, "  --wait-for-folder SECONDS", has 27 characters, so the help starts
    // after 29.
    for (const Flag& flag : kFlags)
        helpColumn = std::max(helpColumn, synopsis(flag).size() + 2);
    std::string text = "usage: hollowseek [flags]   (each flag also takes the form --flag=VALUE)\n";
    for (const Flag& flag : kFlags) {
        std::string left = synopsis(flag);
        left.resize(helpColumn, ' ');
        text += left;
        // Each pass copies one line of the help; the indent goes in only when another line
        // follows.
        for (const char* line = flag.help; *line != '\0';) {
            const char* end = std::strchr(line, '\n');
            const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
            text.append(line, length).append("\n");
            line += length;
            if (*line == '\n') {
                ++line;
                text.append(helpColumn, ' ');
            }
        }
    }
    text +=
        "in a window: the left mouse button is a finger, the wheel or a right-button drag\n"
        "pinches, Escape or Backspace is the back key, P or Space pauses a play, F11 toggles\n"
        "full screen\n";
    return text;
}

}  // namespace desktop
