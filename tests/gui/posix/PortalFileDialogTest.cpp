// The desktop portal's file chooser, against a stand-in portal on a private session bus: the request carries
// the title, the editor's window, the file types, the start folder and the proposed name; the answer is the
// chosen file (with the default extension when saving), nothing when cancelled, a folder path for a folder;
// without a portal on the bus there is no portal dialog.
#include "gui/FileDialog.h"
#include "gui/x11/X11DBus.h"
#include "gui/x11/X11Portal.h"
#include "platform/Process.h"
#include "tests/platform/PlatformTestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

namespace {

using gui::x11::DBusLibrary;
using gui::x11::DBusMessagePtr;
using State = gui::NativeFileDialog::State;

// A session bus of the test's own.
class PrivateBus {
public:
    // Without the session's service folders: no real portal may start on it.
    PrivateBus() {
        std::ofstream(folder_.path() + "bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n<type>session</type>\n<listen>unix:tmpdir=/tmp</listen>\n<auth>EXTERNAL</auth>\n"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n</busconfig>\n";
        // --print-address=1 has the daemon write its bus address on standard output, read back
        // below through output(). --nofork keeps the daemon in the started process instead of a
        // detached one.
        daemon_ = ChildProcess::start(
            {"dbus-daemon", "--config-file=" + folder_.path() + "bus.conf", "--nofork", "--print-address=1"});
        // When the daemon cannot start, address_ stays empty, so running() is false and SetUp
        // fails the test; the environment is left untouched.
        if (!daemon_) return;
        // Waits up to 500 × 10 ms = 5 s for the first complete line of output, and stops early
        // when poll() reports true.
        for (int i = 0; i < 500 && daemon_->output().find('\n') == std::string::npos; ++i) {
            if (daemon_->poll()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string& out = daemon_->output();
        // Without a newline yet, find gives npos and substr keeps the whole output, which may be
        // empty or a partial address.
        address_ = out.substr(0, out.find('\n'));
        // The earlier value is kept so the destructor can put it back; old_ stays unset when the
        // variable did not exist.
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) old_ = old;
        // The last argument 1 overwrites any existing value, for the whole process, until the
        // destructor runs.
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    // Only the environment is restored here; members are then destroyed in reverse order, so
    // daemon_ goes before folder_ and its bus.conf.
    ~PrivateBus() {
        if (old_)
            setenv("DBUS_SESSION_BUS_ADDRESS", old_->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // True only means an address line was read, not that the bus answers.
    bool running() const { return !address_.empty(); }

private:
    // Declared before daemon_ so the configuration file outlives the daemon object.
    PlatformTestFolder folder_;
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
    // Unset means DBUS_SESSION_BUS_ADDRESS was absent when the bus was built, so the destructor
    // removes it again.
    std::optional<std::string> old_;
};

// Reads any D-Bus value as text: strings as they are, byte arrays up to their zero, containers in brackets.
std::string text(const DBusLibrary& d, DBusMessageIter* iter) {
    // Strings and object paths both come out as their plain text.
    const int type = d.iterGetArgType(iter);
    if (type == DBUS_TYPE_STRING || type == DBUS_TYPE_OBJECT_PATH) {
        const char* value = nullptr;
        d.iterGetBasic(iter, &value);
        return value;
    }
    // D-Bus booleans are read as 32-bit values, so both types share one read; a true "modal"
    // option gives "true", a uint32 of 0 gives "0".
    if (type == DBUS_TYPE_UINT32 || type == DBUS_TYPE_BOOLEAN) {
        dbus_uint32_t value = 0;
        d.iterGetBasic(iter, &value);
        return type == DBUS_TYPE_BOOLEAN ? (value ? "true" : "false") : std::to_string(value);
    }
    // Every other type is read as a container through a sub-iterator.
    DBusMessageIter sub;
    d.iterRecurse(iter, &sub);
    // A variant shows as its content alone, so option values wrapped in variants compare as plain
    // text.
    if (type == DBUS_TYPE_VARIANT) return text(d, &sub);
    // A byte array such as "/home/u/Presets/" followed by its zero comes out as
    // "/home/u/Presets/|", which the first test expects for current_folder.
    if (type == DBUS_TYPE_ARRAY && d.iterGetArgType(&sub) == DBUS_TYPE_BYTE) {
        std::string bytes;
        for (; d.iterGetArgType(&sub) == DBUS_TYPE_BYTE; d.iterNext(&sub)) {
            unsigned char byte = 0;
            d.iterGetBasic(&sub, &byte);
            bytes += byte ? char(byte) : '|'; // the terminating zero shows as '|'
        }
        return bytes;
    }
    // Elements are joined by commas, arrays in square brackets, structs and dict entries in
    // parentheses: a filter with a name and one (0,"*.qvp") rule gives "(Quorvane Preset
    // (*.qvp),[(0,*.qvp)])".
    std::string items;
    for (; d.iterGetArgType(&sub) != DBUS_TYPE_INVALID; d.iterNext(&sub))
        items += (items.empty() ? "" : ",") + text(d, &sub);
    return type == DBUS_TYPE_ARRAY ? "[" + items + "]" : "(" + items + ")";
}

// The portal: owns its name on the bus, records one FileChooser call and answers it with `code` and `uri`.
class StandInPortal {
public:
    // d_ binds to *DBusLibrary::get() without a check; SetUp skips the test first when the library
    // is missing.
    StandInPortal(dbus_uint32_t code, std::string uri) : d_(*DBusLibrary::get()), code_(code), uri_(std::move(uri)) {
        // Its own connection, to the bus the fixture put into the environment.
        c_ = gui::x11::openSessionBus();
        // A missing connection marks the test failed but lets it go on; the destructor then does
        // nothing, as no thread was started.
        if (!c_) {
            ADD_FAILURE() << "the stand-in portal did not reach the bus";
            return;
        }
        DBusError error;
        d_.errorInit(&error);
        // With DO_NOT_QUEUE a taken name fails at once instead of waiting; the error is freed
        // unread, so such a failure only shows as a dialog that is never answered.
        d_.busRequestName(c_, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        d_.errorFree(&error);
        // The thread starts after the name is owned, so a dialog started once the constructor
        // returns finds the portal.
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ ends serve within about one 10 ms wait; the thread is joined before the connection is
    // closed and released, so it never touches a closed connection.
    ~StandInPortal() {
        if (!c_) return;
        stop_ = true;
        thread_.join();
        d_.connectionClose(c_);
        d_.connectionUnref(c_);
    }
    // The call's method and arguments: "parent", "title" and each option by name.
    std::map<std::string, std::string> call() {
        // call_ is written by the serving thread, so the copy is taken under the lock; before any
        // call arrives the map is empty.
        std::lock_guard guard(mutex_);
        return call_;
    }

private:
    void serve() {
        // Each pass blocks for at most 10 ms; a false result from connectionReadWrite also ends
        // the loop.
        while (!stop_ && d_.connectionReadWrite(c_, 10)) {
            // Drains every queued message; DBusMessagePtr releases each one at the end of its
            // iteration.
            while (DBusMessage* raw = d_.connectionPopMessage(c_)) {
                DBusMessagePtr message(d_, raw);
                const char* member = d_.messageGetMember(message.get());
                // Signals, replies, errors and calls without a member are dropped; any method call
                // is treated as a file chooser call, whatever its interface.
                if (d_.messageGetType(message.get()) != DBUS_MESSAGE_TYPE_METHOD_CALL || !member) continue;
                answer(message.get(), member);
            }
        }
    }
    // Reads the call's parent window, title and options dictionary, then answers in two steps: a
    // method return carrying the request's object path, then a Response signal sent on that path.
    void answer(DBusMessage* message, const std::string& member) {
        std::map<std::string, std::string> call{{"method", member}};
        DBusMessageIter args, options;
        d_.iterInit(message, &args);
        // The first argument is the parent window identifier, e.g. "x11:2a00007", or "" when the
        // dialog got window 0.
        call["parent"] = text(d_, &args);
        d_.iterNext(&args);
        call["title"] = text(d_, &args);
        d_.iterNext(&args);
        // The third argument is a{sv}: each entry holds a key string, then a variant rendered by
        // text.
        for (d_.iterRecurse(&args, &options); d_.iterGetArgType(&options) == DBUS_TYPE_DICT_ENTRY; d_.iterNext(&options)) {
            DBusMessageIter entry;
            d_.iterRecurse(&options, &entry);
            const std::string key = text(d_, &entry);
            d_.iterNext(&entry);
            call[key] = text(d_, &entry);
        }
        {
            std::lock_guard guard(mutex_);
            // Only the latest call is kept.
            call_ = call;
        }
        // A unique name such as ":1.42" loses its colon through the +1 and has its dots turned
        // into underscores, giving "1_42".
        std::string sender = d_.messageGetSender(message) + 1;
        for (char& ch : sender)
            if (ch == '.') ch = '_';
        // Sender "1_42" and handle_token "t" give /org/freedesktop/portal/desktop/request/1_42/t.
        const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + call["handle_token"];
        DBusMessagePtr reply(d_, d_.messageNewMethodReturn(message));
        DBusMessageIter out;
        d_.iterInitAppend(reply.get(), &out);
        const char* path = handle.c_str();
        d_.iterAppendBasic(&out, DBUS_TYPE_OBJECT_PATH, &path);
        d_.connectionSend(c_, reply.get(), nullptr);

        // The signal carries the response code and a results dictionary. The tests send 0 with a
        // URI for a choice, and 1 or 2 without one, which they expect to read as cancelled.
        DBusMessagePtr response(d_, d_.messageNewSignal(handle.c_str(), "org.freedesktop.portal.Request", "Response"));
        DBusMessageIter values, results, item, variant, uris;
        d_.iterInitAppend(response.get(), &values);
        d_.iterAppendBasic(&values, DBUS_TYPE_UINT32, &code_);
        d_.iterOpenContainer(&values, DBUS_TYPE_ARRAY, "{sv}", &results);
        // An empty uri_ leaves the results dictionary empty; otherwise it holds one "uris" entry,
        // a variant wrapping a one-element string array.
        if (!uri_.empty()) {
            d_.iterOpenContainer(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &item);
            const char* key = "uris";
            d_.iterAppendBasic(&item, DBUS_TYPE_STRING, &key);
            d_.iterOpenContainer(&item, DBUS_TYPE_VARIANT, "as", &variant);
            d_.iterOpenContainer(&variant, DBUS_TYPE_ARRAY, "s", &uris);
            const char* uri = uri_.c_str();
            d_.iterAppendBasic(&uris, DBUS_TYPE_STRING, &uri);
            // Containers close innermost first, each into its parent.
            d_.iterCloseContainer(&variant, &uris);
            d_.iterCloseContainer(&item, &variant);
            d_.iterCloseContainer(&results, &item);
        }
        d_.iterCloseContainer(&values, &results);
        d_.connectionSend(c_, response.get(), nullptr);
        // Pushes the reply and the signal out before the thread goes back to waiting.
        d_.connectionFlush(c_);
    }

    const DBusLibrary& d_;
    dbus_uint32_t code_;
    std::string uri_;
    DBusConnection* c_ = nullptr;
    // Atomic because the test thread sets it while the serving thread reads it.
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::map<std::string, std::string> call_;
    std::thread thread_;
};

// The same request for every mode: two file types, default extension "qvp", a start folder and a
// proposed name.
gui::FileDialogRequest request(gui::FileDialogRequest::Mode mode) {
    gui::FileDialogRequest r;
    r.mode = mode;
    r.title = "Preset";
    // The string alternates display name and pattern, separated by '|', giving two types. The test
    // expects the "*.*" pattern to reach the portal as "*".
    r.types = gui::parseFileTypes("Quorvane Preset (*.qvp)|*.qvp|Any File (*.*)|*.*");
    r.defaultExtension = "qvp";
    r.folder = "/home/u/Presets/";
    r.fileName = "Init";
    return r;
}

// Polls every 5 ms until the dialog leaves Open or 10 s pass; on a timeout it returns Open, which
// fails the callers' checks.
State answer(gui::NativeFileDialog& dialog) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    State state;
    while ((state = dialog.poll()) == State::Open && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return state;
}

class PortalFileDialog : public testing::Test {
protected:
    // A missing libdbus skips the test instead of failing it.
    void SetUp() override {
        if (!DBusLibrary::get()) GTEST_SKIP() << "no libdbus-1 on this machine";
        ASSERT_TRUE(bus.running()) << "dbus-daemon did not start";
    }
    // Built with the fixture, before SetUp runs, so the daemon starts even for a skipped test; its
    // destruction after each test restores the environment.
    PrivateBus bus;
};

TEST_F(PortalFileDialog, SavingSendsTheRequestAndTakesTheChosenFile) {
    // The URI is percent-encoded and has no extension; the expected path decodes %20 to a space
    // and gains ".qvp" from defaultExtension.
    StandInPortal portal(0, "file:///home/u/Presets/My%20Pad");
    // The portal has to exist before the dialog starts; the last test shows there is no portal
    // dialog without it. The window 0x2a00007 reaches the portal in hex as "x11:2a00007".
    auto dialog = gui::x11::startPortalFileDialog(request(gui::FileDialogRequest::Mode::Save), 0x2a00007);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(answer(*dialog), State::Chosen);
    EXPECT_EQ(dialog->path(), "/home/u/Presets/My Pad.qvp");
    std::map<std::string, std::string> call = portal.call();
    EXPECT_EQ(call["method"], "SaveFile");
    EXPECT_EQ(call["parent"], "x11:2a00007");
    EXPECT_EQ(call["title"], "Preset");
    EXPECT_EQ(call["modal"], "true");
    // Each filter is (name, [(kind, pattern)]) with kind 0; "*.*" arrives as "*".
    EXPECT_EQ(call["filters"], "[(Quorvane Preset (*.qvp),[(0,*.qvp)]),(Any File (*.*),[(0,*)])]");
    // The first of the types is proposed as the current filter.
    EXPECT_EQ(call["current_filter"], "(Quorvane Preset (*.qvp),[(0,*.qvp)])");
    // The folder travels as a zero-terminated byte array, shown by text with '|' for the zero.
    EXPECT_EQ(call["current_folder"], "/home/u/Presets/|");
    EXPECT_EQ(call["current_name"], "Init");
    // count is used because operator[] would insert the key.
    EXPECT_EQ(call.count("directory"), 0u);
}

// The portal of each case is destroyed at the end of its iteration, closing its connection, before
// the next case's portal asks for the name.
TEST_F(PortalFileDialog, AnswersForEveryMode) {
    struct Case {
        gui::FileDialogRequest::Mode mode;
        dbus_uint32_t code;
        const char* uri;
        State state;
        const char* path;
        const char* method;
    };
    // %C3%A9 decodes to the UTF-8 "é"; codes 1 and 2 both give Cancelled with an empty path; a
    // folder is asked for through OpenFile and comes back with a trailing slash; a non-file URI
    // gives Failed.
    const Case cases[] = {
        {gui::FileDialogRequest::Mode::Open, 0, "file:///home/u/Presets/Caf%C3%A9.qvp", State::Chosen,
         "/home/u/Presets/Café.qvp", "OpenFile"},
        {gui::FileDialogRequest::Mode::Open, 1, "", State::Cancelled, "", "OpenFile"},
        {gui::FileDialogRequest::Mode::Save, 2, "", State::Cancelled, "", "SaveFile"},
        {gui::FileDialogRequest::Mode::ChooseFolder, 0, "file:///home/u/Other", State::Chosen, "/home/u/Other/",
         "OpenFile"},
        {gui::FileDialogRequest::Mode::Open, 0, "sftp://elsewhere/x.qvp", State::Failed, "", "OpenFile"},
    };
    for (const Case& c : cases) {
        StandInPortal portal(c.code, c.uri);
        // Window 0 makes the parent the empty string.
        auto dialog = gui::x11::startPortalFileDialog(request(c.mode), 0);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(answer(*dialog), c.state) << c.uri;
        EXPECT_EQ(dialog->path(), c.path);
        std::map<std::string, std::string> call = portal.call();
        EXPECT_EQ(call["method"], c.method);
        EXPECT_EQ(call["parent"], "");
        // operator[] yields "" for an absent key, so every mode other than ChooseFolder must leave
        // "directory" out.
        EXPECT_EQ(call["directory"], c.mode == gui::FileDialogRequest::Mode::ChooseFolder ? "true" : "");
    }
}

TEST_F(PortalFileDialog, NoPortalOnTheBusMeansNone) {
    // No StandInPortal is built, so nothing owns the portal name on the private bus and
    // startPortalFileDialog returns no dialog.
    EXPECT_FALSE(gui::x11::startPortalFileDialog(request(gui::FileDialogRequest::Mode::Open), 0));
}

} // namespace
