#include <iostream>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/Shell.h"

int main(int argc, char** argv) {
    std::string error;
    const auto commandLine =
        desktop::CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!commandLine) {
        std::cerr << "hollowseek: " << error << "\n" << desktop::CommandLine::usage();
        return 2;
    }
    if (commandLine->help) {
        std::cout << desktop::CommandLine::usage();
        return 0;
    }
    return desktop::Shell().run(*commandLine, argv[0]);
}
