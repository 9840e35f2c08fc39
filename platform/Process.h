// Programs started beside ours (desktop helpers such as a file chooser), without a shell: arguments go to the
// program as they are, its standard output is collected as it comes, and its end is noticed without waiting.
// Realised on POSIX systems (platform/posix); Windows has no use for it.
#pragma once

#include <memory>
#include <string>
#include <vector>

class ChildProcess {
public:
    // arguments[0] is looked up in PATH. Null when the program could not be started.
    static std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments);
    // Ends the program when it still runs.
    virtual ~ChildProcess() = default;

    // Reads what the program wrote and notices its end; never waits. True once it ended and everything it
    // wrote has been read.
    virtual bool poll() = 0;
    virtual const std::string& output() const = 0;
    // The exit status once ended; -1 when a signal ended it or the status was lost (another part of the
    // process reaped it).
    virtual int exitCode() const = 0;
};

// Whether a program of that name is in PATH.
bool programInPath(const std::string& name);
