// posix_spawnp instead of fork: we live in a host's threaded process, where a forked copy may only call a
// handful of functions until exec. The pipe is non-blocking and polled; the child is reaped with WNOHANG.
#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawnp so that the child gets the host's current environment.
extern char** environ;

namespace {

class PosixChildProcess final : public ChildProcess {
public:
    PosixChildProcess(pid_t pid, int output) : pid_(pid), output_(output) {}

    // The read end is closed first. A child that has not been reaped gets SIGTERM, then up to 50
    // non-blocking reaps 4 ms apart (about 200 ms). After that it gets SIGKILL and a blocking
    // reap, so no zombie outlives the object.
    ~PosixChildProcess() override {
        if (output_ >= 0) close(output_);
        if (ended_) return;
        kill(pid_, SIGTERM);
        for (int waited = 0; waited < 50; ++waited) {
            if (reap(WNOHANG)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        kill(pid_, SIGKILL);
        reap(0);
    }

    // Drains whatever the pipe holds right now. Because the descriptor is non-blocking, "nothing
    // yet" arrives as an error other than EINTR and ends the loop. End of file (0) closes the pipe
    // for good.
    bool poll() override {
        char buffer[4096];
        while (output_ >= 0) {
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got > 0) {
                text_.append(buffer, std::size_t(got));
            } else if (got == 0) {
                close(output_);
                output_ = -1;
            } else if (errno == EINTR) {
                continue;
            } else {
                break; // nothing more for now
            }
        }
        if (!ended_) reap(WNOHANG);
        // True only once the pipe has reached end of file and the child is reaped, so output() is
        // then complete and exitCode() final.
        return ended_ && output_ < 0;
    }

    const std::string& output() const override { return text_; }
    int exitCode() const override { return exitCode_; }

private:
    bool reap(int options) {
        int status = 0;
        const pid_t got = waitpid(pid_, &status, options);
        if (got == pid_) {
            // A child ended by a signal keeps -1, the same as an unknown status.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            ended_ = true;
        } else if (got < 0 && errno == ECHILD) {
            // The host reaps its children itself (or ignores SIGCHLD): the status is gone, the end is not.
            ended_ = true;
        }
        return ended_;
    }

    pid_t pid_;
    int output_;
    std::string text_;
    int exitCode_ = -1;
    bool ended_ = false;
};

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& arguments) {
    // The program is looked up before any pipe is made, so a missing program costs no descriptors.
    if (arguments.empty() || !programInPath(arguments[0])) return nullptr;
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of the child; the dup2 action gives it a plain stdout copy of
    // the write end.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or the pipe would never reach end of file and poll()
    // would never return true.
    close(pipeEnds[1]);
    if (failed != 0) {
        close(pipeEnds[0]);
        return nullptr;
    }
    // Non-blocking, so poll() returns at once when the child has written nothing new.
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    return std::make_unique<PosixChildProcess>(pid, pipeEnds[0]);
}

bool programInPath(const std::string& name) {
    if (name.empty()) return false;
    const auto executable = [](const std::string& path) {
        struct stat info{};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    // A name containing "/" is a path and is tested as given, never searched in PATH.
    if (name.find('/') != std::string::npos) return executable(name);
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string folders = path;
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t colon = std::min(folders.find(':', start), folders.size());
        // An empty entry means the current folder. For PATH "/bin::/usr/bin" the folders tried are
        // "/bin", "." and "/usr/bin". A trailing colon, or an empty PATH, also ends with ".".
        const std::string folder = colon > start ? folders.substr(start, colon - start) : ".";
        if (executable(folder + "/" + name)) return true;
        start = colon + 1;
    }
    return false;
}
