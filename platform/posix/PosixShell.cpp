// xdg-open, started from a short-lived middle process: the opener is adopted by init at once, so the host
// is left with no child to wait for and no zombie, and the caller waits only until the opener's exec.
#include "platform/Shell.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kOpener = "xdg-open";

// The first executable file of that name in PATH (searched here, before the fork, because the child may
// only make async-signal-safe calls).
std::string findInPath(const std::string& program) {
    const char* variable = std::getenv("PATH");
    std::string_view list = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = list.find(':');
        // An empty entry means the current folder.
        const std::string_view folder = colon == 0 || list.empty() ? std::string_view(".") : list.substr(0, colon);
        const std::string candidate = std::string(folder) + (folder.back() == '/' ? "" : "/") + program;
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) return {};
        list.remove_prefix(colon + 1);
    }
}

// Writes all of a small record to a pipe from the child (async-signal-safe calls only).
void report(int pipe, int error) {
    const char* bytes = reinterpret_cast<const char*>(&error);
    std::size_t done = 0;
    while (done < sizeof(error)) {
        const ssize_t written = write(pipe, bytes + done, sizeof(error) - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

std::string errorText(int error) {
    return std::generic_category().message(error);
}

} // namespace

ShellResult openWithSystem(const std::string& target, std::string_view what) {
    const std::string prefix = "Cannot open " + std::string(what) + ": ";
    std::string opener = findInPath(kOpener);
    if (opener.empty())
        return {prefix + "the program " + kOpener + " was not found (it comes with the package xdg-utils)."};

    std::string argument = target;
    std::vector<char*> arguments{opener.data(), argument.data(), nullptr};
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {prefix + errorText(errno) + "."};
    // The opener reads nothing: it must not take input meant for the host.
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t middle = fork();
    if (middle == 0) {
        const pid_t child = fork();
        if (child == 0) {
            if (input >= 0) dup2(input, STDIN_FILENO);
            // Its own session: the host's terminal signals and process group are not the opener's.
            setsid();
            execve(arguments[0], arguments.data(), environ);
            report(pipeEnds[1], errno);
            _exit(127);
        }
        if (child < 0) report(pipeEnds[1], errno);
        _exit(0);
    }
    const int forkError = errno;
    close(pipeEnds[1]);
    if (input >= 0) close(input);
    if (middle < 0) {
        close(pipeEnds[0]);
        return {prefix + errorText(forkError) + "."};
    }
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // End of file once the opener runs (the pipe closes on exec), or the error that kept it from running.
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(pipeEnds[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    close(pipeEnds[0]);
    if (got == static_cast<ssize_t>(sizeof(error)))
        return {prefix + "the program " + opener + " could not be started (" + errorText(error) + ")."};
    return {};
}
