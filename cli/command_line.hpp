// The command line of the zarn tool: its commands, options and help, and the
// mapping of every outcome to an exit status.
#pragma once

namespace velto::detail {

// Reads the arguments, runs the command they name and returns the exit
// status. Bad arguments print one error line and a usage hint on standard
// error and give exit_usage.
int run_command_line(int argc, char** argv);

}  // namespace velto::detail
