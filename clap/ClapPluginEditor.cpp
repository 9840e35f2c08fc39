/*
 * Connects the CLAP gui calls to an editor window and view. setParent asks the adapter for a view,
 * builds a window inside the host's window, and links the two under the view's lock. Until then,
 * size and scale come from the model's editor size and a chain of fallback scales. Window events
 * are pumped on the main thread, either from the host's descriptor callback when the window's
 * descriptor is registered or from the timer. closeWindow undoes setParent in reverse order: it
 * unregisters the descriptor, drops the window, then detaches and drops the view.
 */
#include "clap/ClapPluginEditor.h"

#include "clap/ClapPluginAdapter.h"
#include "persistence/DisplayPreferences.h"
#include "persistence/SharedSettings.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The window's pixels for a logical length at a scale, rounded as the window does.
uint32_t pixels(float units, float scale) {
    // Adds 0.7 before flooring, so 100 units at scale 1.25 give floor(125.7) = 125 and 10.5 units
    // at 1.5 give floor(16.45) = 16; a negative product clamps to 0.
    return uint32_t(std::max(0.0f, std::floor(units * scale + 0.7f)));
}

} // namespace

ClapPluginEditor::ClapPluginEditor(ClapPluginAdapter& adapter) : adapter_(adapter) {}

ClapPluginEditor::~ClapPluginEditor() {
    // Closing here unregisters the descriptor with the host before the editor goes, so the host
    // has nothing left to call back with.
    closeWindow();
}

void ClapPluginEditor::closeWindow() {
    if (registeredFd_ >= 0) {
        if (const clap_host_posix_fd_support_t* fds = adapter_.hostPosixFdSupport(); fds && fds->unregister_fd)
            fds->unregister_fd(adapter_.clapHost(), registeredFd_);
        // Cleared even when the host has no unregister function, so a later close does not try
        // again.
        registeredFd_ = -1;
    }
    // The window stops its render thread before the view it draws goes away.
    window_.reset();
    // The host pointer the view holds came from the window just destroyed, so it is cleared before
    // the view is dropped.
    if (view_) view_->setHost(nullptr);
    view_.reset();
}

gui::Size ClapPluginEditor::logicalSize() const {
    if (view_) return view_->size();
    // Before set_parent has built a view, the size comes from the model's editor dimensions.
    return {float(adapter_.model()->editorWidth()), float(adapter_.model()->editorHeight())};
}

float ClapPluginEditor::scale() const {
    // Precedence: the live window's scale, then a positive user setting, then the host's set_scale
    // value, then the system scale.
    if (window_) return window_->scale();
    if (const float forced = DisplayPreferences::process().editorScale(); forced > 0.0f) return forced;
    if (hostScale_ > 0.0f) return hostScale_;
    return gui::EditorWindow::systemScale();
}

bool ClapPluginEditor::setScale(double requested) {
    // The user's own scale setting wins over the host's.
    if (DisplayPreferences::process().editorScale() > 0.0f) return false;
    // The negated test also refuses NaN, which compares false with 0.
    if (!(requested > 0.0) || !std::isfinite(requested)) return false;
    // A request of 4.0 is stored as 3.0 and answered false below, since it differs by more than
    // 0.01; a request of 1.5 is kept and answered true.
    hostScale_ = float(std::clamp(requested, 1.0, 3.0));
    if (window_) {
        window_->setScale(hostScale_);
        if (view_) view_->invalidateAll();
    }
    return std::fabs(double(hostScale_) - requested) <= 0.01;
}

bool ClapPluginEditor::getSize(uint32_t& width, uint32_t& height) const {
    const gui::Size size = logicalSize();
    const float s = scale();
    // Truncates: 400 logical units at scale 1.25 give 500 pixels, and 401 give 501 (501.25 cut
    // down).
    width = uint32_t(size.width * s);
    height = uint32_t(size.height * s);
    return true;
}

bool ClapPluginEditor::adjustSize(uint32_t& width, uint32_t& height) const {
    // The editor has the sizes its layout settings give; it suggests the nearest, which is that size.
    const uint32_t requestedWidth = width, requestedHeight = height;
    getSize(width, height);
    // True only when the host asked for exactly the editor's size; width and height are
    // overwritten with that size either way.
    return width == requestedWidth && height == requestedHeight;
}

bool ClapPluginEditor::setSize(uint32_t width, uint32_t height) {
    uint32_t ownWidth = 0, ownHeight = 0;
    getSize(ownWidth, ownHeight);
    // Not resizable: only the editor's own size (give or take the rounding of the scale) is accepted.
    const auto near = [](uint32_t a, uint32_t b) { return (a > b ? a - b : b - a) <= 1; };
    // The one-pixel tolerance covers a host that rounds the size differently from getSize's
    // truncation.
    if (!near(width, ownWidth) || !near(height, ownHeight)) return false;
    // The window is given the logical size, not the host's pixels.
    if (window_) window_->setSize(logicalSize());
    return true;
}

bool ClapPluginEditor::setParent(const clap_window_t& parent) {
    // Only the window API reported by gui::EditorWindow is accepted; a null api or any other api
    // fails.
    if (!parent.api || std::string_view(parent.api) != gui::EditorWindow::windowApi()) return false;
    const std::uintptr_t handle = std::string_view(parent.api) == CLAP_WINDOW_API_X11
                                      ? std::uintptr_t(parent.x11)
                                      : reinterpret_cast<std::uintptr_t>(parent.win32);
    // A second set_parent reparents the existing window instead of building a new one.
    if (window_) return window_->setParent(handle);

    view_ = adapter_.createEditorView();
    if (!view_) return false;
    gui::EditorWindowOptions options;
    options.parent = handle;
    options.size = view_->size();
    options.scale = scale();
    options.graphicsAcceleration = adapter_.graphicsAcceleration();
    window_ = gui::EditorWindow::create(*view_, options);
    // The view is dropped with a failed window, so at this point view_ and window_ are both set or
    // both empty.
    if (!window_) {
        view_.reset();
        return false;
    }
    {
        // Requests and host are attached under the view's lock, the same lock pump holds around
        // idle.
        std::lock_guard guard(view_->lock());
        view_->setHostRequests(this);
        view_->setHost(&window_->host());
    }
    const int fd = window_->eventDescriptor();
    // registeredFd_ is set only when the host accepts the descriptor; otherwise it stays -1 and
    // onFileDescriptor never pumps.
    if (fd >= 0)
        if (const clap_host_posix_fd_support_t* fds = adapter_.hostPosixFdSupport(); fds && fds->register_fd)
            if (fds->register_fd(adapter_.clapHost(), fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR)) registeredFd_ = fd;
    pump();
    return true;
}

bool ClapPluginEditor::show() {
    if (!window_) return false;
    window_->setVisible(true);
    return true;
}

bool ClapPluginEditor::hide() {
    if (!window_) return false;
    window_->setVisible(false);
    return true;
}

void ClapPluginEditor::pump() {
    // Does nothing before set_parent; otherwise it handles queued window events, then gives the
    // view idle time in steady-clock seconds under its lock.
    if (!window_) return;
    window_->pumpEvents();
    if (view_) {
        std::lock_guard guard(view_->lock());
        view_->idle(steadySeconds());
    }
}

void ClapPluginEditor::onFileDescriptor(int fd) {
    // Descriptors other than the registered one are ignored.
    if (fd == registeredFd_) pump();
}

void ClapPluginEditor::onTimer() {
    pump();
}

bool ClapPluginEditor::requestResize(gui::Size size) {
    const clap_host_gui_t* hostGui = adapter_.hostGui();
    if (!hostGui || !hostGui->request_resize) return false;
    const float s = scale();
    // A 400 by 300 request at scale 1.5 asks the host for 600 by 450 pixels.
    return hostGui->request_resize(adapter_.clapHost(), pixels(size.width, s), pixels(size.height, s));
}

bool ClapPluginEditor::showParameterContextMenu(int index, gui::Point position) {
    const clap_host_context_menu_t* menu = adapter_.hostContextMenu();
    // Fails unless the host has both functions and says a popup is possible now.
    if (!menu || !menu->can_popup || !menu->popup || !menu->can_popup(adapter_.clapHost())) return false;
    const clap_context_menu_target_t target{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, clap_id(index)};
    const float s = scale();
    // Screen index 0, with the position truncated to pixels: a point at (10.6, 4) at scale 2 gives
    // (21, 8).
    return menu->popup(adapter_.clapHost(), &target, 0, int32_t(position.x * s), int32_t(position.y * s));
}
