// A virtual X server of the test program's own: Xvfb on a display number it picks itself (-displayfd), so
// tests never meet the machine's display or another test program's server. Started on first use and ended
// with the program (or with the test program's death: it never outlives us); DISPLAY points at it.
#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

class XvfbDisplay {
public:
    // The running server; check running() before use.
    static XvfbDisplay& shared();
    bool running() const { return pid_ > 0 && !name_.empty(); }
    const std::string& name() const { return name_; }
    // Why the server did not start, for a test's failure message.
    const std::string& error() const { return error_; }

    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

private:
    XvfbDisplay();

    pid_t pid_ = -1;
    std::string name_;
    std::string error_;
};

} // namespace testsupport
