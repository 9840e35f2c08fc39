// Starting and ending the test program's Xvfb. The server reports its display number on a pipe once it
// accepts connections, which is exactly the moment we may go on.
#include "tests/support/posix/XvfbDisplay.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kStartTimeoutMs = 20000;

// The accelerated editor loads Mesa's software driver with each GL display it opens and unloads it with
// the last one closed. An unloaded module's data is unmapped, so the leak checker no longer sees what the
// driver still pointed to and reports it as lost. Kept loaded for the program's life, the driver's memory
// is judged as it is.
void keepMesaDriverLoaded() {
    void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    char folder[PATH_MAX] = {};
    if (!glx || dlinfo(glx, RTLD_DI_ORIGIN, folder) != 0) return;
    dlopen((std::string(folder) + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE);
}

} // namespace

XvfbDisplay& XvfbDisplay::shared() {
    static XvfbDisplay display;
    return display;
}

XvfbDisplay::XvfbDisplay() {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return;
    }
    // The server writes to a copy without close-on-exec; everything the child needs is prepared before the
    // fork, which may only call what is safe in a forked copy of a threaded program.
    const int inherited = fcntl(ready[1], F_DUPFD, 3);
    const std::string fd = std::to_string(inherited);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // The server dies with us, also when a test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    close(inherited);
    if (pid_ < 0) {
        error_ = "fork failed";
        close(ready[0]);
        return;
    }
    std::string number;
    for (;;) {
        pollfd p{ready[0], POLLIN, 0};
        if (poll(&p, 1, kStartTimeoutMs) <= 0) break;
        char c = 0;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (is it installed?)";
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    keepMesaDriverLoaded();
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

} // namespace testsupport
