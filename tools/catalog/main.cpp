/*
 * Hands the arguments after the program name to CatalogCommands and returns its status.
 */
#include <iostream>

#include "tools/catalog/CatalogCommands.h"

int main(int argc, char** argv) {
    return CatalogCommands::run(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr);
}
