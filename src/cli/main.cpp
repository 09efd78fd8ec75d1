/*
 * Passes the arguments, the standard streams and whether stderr is a terminal to runCli, whose
 * result becomes the exit status.
 */
#include <unistd.h>

#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return vartena::cli::runCli(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}
