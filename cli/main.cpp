/*
 * Runs the command line after the program name on the standard streams.
 */
#include <iostream>

#include "cli/cli_commands.h"

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    return cli::Run(words, cli::Console{std::cin, std::cout, std::cerr});
}
