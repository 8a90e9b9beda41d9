// Any text as an automation script: every line through the command parser, which either gives a
// command or an error that names the line.
#include "engine/automation/ScriptCommand.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::string error;
        const auto command = engine::ScriptCommand::parse(text, line, error);
        if (command && !error.empty())
            __builtin_trap();  // a command and an error at once
        if (!command && !error.empty() &&
            error.find("line " + std::to_string(line)) == std::string::npos)
            __builtin_trap();  // an error that does not say where
    }
    return 0;
}
