// Shared pieces of the renderer's tests: running the whole command, and options for a session on the
// plug-in built with the tests.
#pragma once

#include "tools/render/RenderCommand.h"
#include "tools/render/RenderOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace rendertest {

struct CommandResult {
    int exitCode = -1;
    std::string out, err;
};

inline CommandResult runCommand(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"lumenor-render"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    std::ostringstream out, err;
    CommandResult result;
    result.exitCode = runRenderCommand(argv, LUMENOR_CLAP_PATH, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

// Options as the command line gives them, on the plug-in built with the tests; a failed parse fails the
// test.
inline RenderOptions optionsFor(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"lumenor-render"};
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    RenderOptions options;
    std::string error;
    EXPECT_EQ(RenderOptions::parse(argv, options, error), RenderOptions::Outcome::Run) << error;
    options.pluginPath = LUMENOR_CLAP_PATH;
    return options;
}

} // namespace rendertest
