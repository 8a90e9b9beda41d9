#include "desktop/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "game/level/LevelTables.h"
#include "game/level/PlayMode.h"

namespace desktop {

namespace {

constexpr int kMaxFrameSide = 16384;

bool _parseSide(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out > 0 && out <= kMaxFrameSide;
}

std::optional<engine::Size> _parseFrameSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    int width = 0, height = 0;
    if (x == std::string::npos || !_parseSide(text.substr(0, x), width) ||
        !_parseSide(text.substr(x + 1), height))
        return std::nullopt;
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

std::optional<double> _parseSeconds(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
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

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args,
                                              std::string& error) {
    CommandLine result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag.resize(eq);
        }
        auto takeValue = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                error = flag + " needs a value";
                return false;
            }
            if (out.empty()) {
                error = flag + " needs a value";
                return false;
            }
            return true;
        };
        auto noValue = [&] {
            if (!inlineValue)
                return true;
            error = flag + " takes no value";
            return false;
        };

        std::string value;
        if (flag == "--resources") {
            if (!takeValue(result.resources))
                return std::nullopt;
        } else if (flag == "--writable") {
            if (!takeValue(result.writable))
                return std::nullopt;
        } else if (flag == "--catalog-url") {
            if (!takeValue(result.catalogUrl))
                return std::nullopt;
        } else if (flag == "--script") {
            if (!takeValue(result.script))
                return std::nullopt;
        } else if (flag == "--record") {
            if (!takeValue(result.record))
                return std::nullopt;
        } else if (flag == "--frame-size") {
            if (!takeValue(value))
                return std::nullopt;
            result.frameSize = _parseFrameSize(value);
            if (!result.frameSize) {
                error = "--frame-size wants WIDTHxHEIGHT in pixels (1 to 16384 each), not '" +
                        value + "'";
                return std::nullopt;
            }
        } else if (flag == "--clock-start") {
            if (!takeValue(value))
                return std::nullopt;
            result.clockStart = _parseSeconds(value);
            if (!result.clockStart) {
                error =
                    "--clock-start wants a Unix time in seconds (0 or more), not '" + value + "'";
                return std::nullopt;
            }
        } else if (flag == "--level") {
            if (!takeValue(value))
                return std::nullopt;
            result.level = _parseLevel(value);
            if (!result.level) {
                error = "--level wants a level from 1 to " +
                        std::to_string(LevelTables::kLastLevel) + ", not '" + value + "'";
                return std::nullopt;
            }
        } else if (flag == "--mode") {
            if (!takeValue(value))
                return std::nullopt;
            result.mode = _parseMode(value);
            if (!result.mode) {
                error = "--mode wants random, image or silhouette, not '" + value + "'";
                return std::nullopt;
            }
        } else if (flag == "--headless") {
            if (!noValue())
                return std::nullopt;
            result.headless = true;
        } else if (flag == "--help" || flag == "-h") {
            if (!noValue())
                return std::nullopt;
            result.help = true;
        } else {
            error = "unknown flag '" + flag + "' (see --help)";
            return std::nullopt;
        }
    }
    if (result.headless && result.script.empty() && !result.help) {
        error = "--headless needs --script FILE (or --script - for standard input)";
        return std::nullopt;
    }
    if (result.clockStart && !result.headless) {
        error = "--clock-start only works with --headless";
        return std::nullopt;
    }
    return result;
}

const char* CommandLine::usage() {
    return "usage: hollowseek [flags]\n"
           "  --resources DIR        resource root (default: " HS_INSTALLED_RESOURCES
           " from the program,\n"
           "                         or the assets beside it or one folder up)\n"
           "  --writable DIR         writable directory (default: $XDG_DATA_HOME/hollowseek/)\n"
           "  --catalog-url URL      catalog server base address\n"
           "  --frame-size WxH       frame size in pixels (default 1280x720)\n"
           "  --headless             no window, no sound; virtual clock, as fast as possible\n"
           "  --script FILE|-        run automation commands, then exit\n"
           "  --clock-start SECONDS  headless: Unix time at which the virtual clock starts\n"
           "  --record FILE          write what the player does as a script that replays headless\n"
           "  --level N              after loading, play level N (1 to 12; default 1)\n"
           "  --mode M               after loading, play in mode M: random, image (default) or\n"
           "                         silhouette\n";
}

}  // namespace desktop
