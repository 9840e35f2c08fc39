// The lumenor-render command as a function: parses the arguments, runs a RenderSession and prints its
// report, so that main() stays a one-liner and tests can run the whole command.
#pragma once

#include <ostream>
#include <span>
#include <string>

// argv[0] is the program; the answer is the process's exit code (0 on success).
int runRenderCommand(std::span<const char* const> argv, const std::string& defaultPluginPath,
                     std::ostream& out, std::ostream& err);
