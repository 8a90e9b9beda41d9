#include <malloc.h>

#include <iostream>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/Shell.h"
#include "engine/automation/ScriptCommand.h"

namespace {

constexpr int kOwnMappingBytes = 256 * 1024;

// The flags, then the automation commands as their parser's table has them.
std::string _help() {
    return std::string(desktop::CommandLine::usage()) +
           "automation commands (--script), one a line, '#' starts a comment; coordinates are "
           "design points:\n" +
           engine::ScriptCommand::synopsisLines("  ", 100);
}

}  // namespace

int main(int argc, char** argv) {
    // Decoded pictures and textures of megabytes come and go with every scene. glibc would raise
    // its threshold for mapping a block of its own after the first such block is freed, and keep
    // the later ones in a heap that frees nothing back while a smaller block sits above them; a
    // fixed threshold gives each large block its own mapping, returned to the system when freed.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    std::string error;
    const auto commandLine =
        desktop::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!commandLine) {
        std::cerr << "hollowseek: " << error << "\n" << desktop::CommandLine::usage();
        return 2;
    }
    if (commandLine->help) {
        std::cout << _help();
        return 0;
    }
    return desktop::Shell().run(*commandLine, argv[0]);
}
