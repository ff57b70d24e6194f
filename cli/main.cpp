// The zarn command-line tool: checks zarn patterns and uses them on texts
// given as arguments or streamed through standard input.
#include "command_line.hpp"

int main(int argc, char** argv) { return velto::detail::run_command_line(argc, argv); }
