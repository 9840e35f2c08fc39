// The file chooser of the desktop portal (org.freedesktop.portal.FileChooser): the desktop's own dialog,
// also for a plug-in in a sandboxed host. Why libdbus and not gdbus or sd-bus: the answer comes as a signal
// on a request object, which a `gdbus call` cannot wait for (a second `gdbus monitor` would race it and its
// text output is not meant for parsing), and libsystemd is far heavier than the one library every desktop
// session already has loaded. It is loaded at run time, so the plug-in still loads without it.
//
// The conversation: subscribe to Response on the request path we predict from our unique name and a token,
// call OpenFile or SaveFile without waiting, then read the connection on every poll until the Response
// signal (0 chosen with "uris", 1 cancelled, 2 ended otherwise) or an error reply arrives.
#include "gui/x11/X11Portal.h"

#include "gui/x11/X11DBus.h"
#include "platform/Files.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace gui::x11 {

namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
constexpr const char* kObject = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

// Gives the value of one hex digit in either case, or -1 for anything else, so pathFromUri copies
// a '%' that is not followed by two hex digits as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "file:///home/a/My%20Pad.qvp" → "/home/a/My Pad.qvp"; empty for anything but a local file.
std::string pathFromUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return {};
    std::string path;
    std::size_t i = scheme.size();
    if (i < uri.size() && uri[i] != '/') {
        // A host name: only our own machine's ("localhost") is a local path.
        const std::size_t slash = uri.find('/', i);
        if (slash == std::string::npos || uri.compare(i, slash - i, "localhost") != 0) return {};
        i = slash;
    }
    for (; i < uri.size(); ++i) {
        // "%20" decodes to 2 * 16 + 0 = 32, a space; i += 2 together with the loop's ++i skips
        // both digits. Bytes decode one at a time, so an escaped UTF-8 name comes out as its raw
        // bytes.
        if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 && hexValue(uri[i + 2]) >= 0) {
            path += char(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

// Builders for the a{sv} options.
class Writer {
public:
    // Holds the call's top-level argument iterator for string, begin and end, while basic, entry,
    // filter and bytes take the container to write into, so one object fills nested containers
    // too.
    Writer(const DBusLibrary& d, DBusMessageIter* iter) : d_(d), iter_(iter) {}

    void string(const std::string& value) { basic(iter_, DBUS_TYPE_STRING, value); }
    void begin(int type, const char* signature, DBusMessageIter* sub) { d_.iterOpenContainer(iter_, type, signature, sub); }
    void end(DBusMessageIter* sub) { d_.iterCloseContainer(iter_, sub); }

    void basic(DBusMessageIter* iter, int type, const std::string& value) const {
        const char* text = value.c_str();
        // Strings are appended through the address of their char pointer, which is why the pointer
        // is held in a local first.
        d_.iterAppendBasic(iter, type, &text);
    }

    // One entry of a dictionary of variants; `fill` writes the value into the variant.
    template <class Fill> void entry(DBusMessageIter* dictionary, const char* key, const char* signature, Fill fill) {
        DBusMessageIter item, variant;
        // Containers close on their parent in the reverse order they were opened: the variant into
        // the item, then the item into the dictionary.
        d_.iterOpenContainer(dictionary, DBUS_TYPE_DICT_ENTRY, nullptr, &item);
        basic(&item, DBUS_TYPE_STRING, key);
        d_.iterOpenContainer(&item, DBUS_TYPE_VARIANT, signature, &variant);
        fill(&variant);
        d_.iterCloseContainer(&item, &variant);
        d_.iterCloseContainer(dictionary, &item);
    }

    // A filter (sa(us)): a description and its glob patterns (kind 0).
    void filter(DBusMessageIter* into, const FileType& type) const {
        DBusMessageIter structure, patterns;
        d_.iterOpenContainer(into, DBUS_TYPE_STRUCT, nullptr, &structure);
        basic(&structure, DBUS_TYPE_STRING, type.description);
        d_.iterOpenContainer(&structure, DBUS_TYPE_ARRAY, "(us)", &patterns);
        for (const std::string& glob : type.patterns) {
            DBusMessageIter pattern;
            d_.iterOpenContainer(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern);
            const dbus_uint32_t kind = 0;
            d_.iterAppendBasic(&pattern, DBUS_TYPE_UINT32, &kind);
            // "*.*" is sent as "*", so a catch-all type also matches names that have no dot.
            basic(&pattern, DBUS_TYPE_STRING, glob == "*.*" ? std::string("*") : glob);
            d_.iterCloseContainer(&patterns, &pattern);
        }
        d_.iterCloseContainer(&structure, &patterns);
        d_.iterCloseContainer(into, &structure);
    }

    // A path as the portal wants it: bytes with their terminating zero (ay).
    void bytes(DBusMessageIter* into, const std::string& value) const {
        DBusMessageIter array;
        d_.iterOpenContainer(into, DBUS_TYPE_ARRAY, "y", &array);
        // The loop runs one step past the end to append the terminating zero: "/tmp" goes over as
        // 5 bytes.
        for (std::size_t i = 0; i <= value.size(); ++i) {
            const unsigned char byte = i < value.size() ? static_cast<unsigned char>(value[i]) : 0;
            d_.iterAppendBasic(&array, DBUS_TYPE_BYTE, &byte);
        }
        d_.iterCloseContainer(into, &array);
    }

private:
    const DBusLibrary& d_;
    DBusMessageIter* iter_;
};

class PortalFileDialog final : public NativeFileDialog {
public:
    // Takes ownership of the connection: the destructor closes and unrefs it, and `d` must outlive
    // the dialog.
    PortalFileDialog(const DBusLibrary& d, DBusConnection* connection, FileDialogRequest request)
        : d_(d), connection_(connection), request_(std::move(request)) {}

    ~PortalFileDialog() override {
        // handle_ is set early in start, so a dialog whose start failed after that point still
        // sends Close to its predicted path here.
        if (state_ == State::Open && !handle_.empty()) {
            // The editor closed first: the dialog goes with it.
            DBusMessagePtr close(d_, d_.messageNewMethodCall(kService, handle_.c_str(), kRequest, "Close"));
            if (close) d_.connectionSend(connection_, close.get(), nullptr);
            d_.connectionFlush(connection_);
        }
        d_.connectionClose(connection_);
        d_.connectionUnref(connection_);
    }

    // Returns false on any failure up to sending the call; the caller then drops the dialog.
    // Nothing here waits for an answer.
    bool start(std::uintptr_t owner) {
        const char* unique = d_.busGetUniqueName(connection_);
        // Unique names begin with ':'. ":1.42" becomes sender "1_42", so the handle is kObject +
        // "/request/1_42/" + token.
        if (!unique || unique[0] != ':') return false;
        // Static and atomic, so dialogs opened one after another or from different threads get
        // different tokens; the process id is part of the token as well.
        static std::atomic<unsigned> counter{0};
        const std::string token = "lumenor" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        std::string sender = unique + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        handle_ = std::string(kObject) + "/request/" + sender + "/" + token;
        // The match is added before the call goes out, so a Response that comes quickly after the
        // call cannot be missed.
        if (!subscribe(handle_)) return false;

        const bool save = request_.mode == FileDialogRequest::Mode::Save;
        DBusMessagePtr call(d_, d_.messageNewMethodCall(kService, kObject, kChooser, save ? "SaveFile" : "OpenFile"));
        if (!call) return false;
        DBusMessageIter args, options;
        d_.iterInitAppend(call.get(), &args);
        Writer w(d_, &args);
        char parent[32] = "";
        // With owner 0x3a00007 the parent is "x11:3a00007"; with owner 0 it stays the empty
        // string, which sends no parent window.
        if (owner) std::snprintf(parent, sizeof parent, "x11:%lx", static_cast<unsigned long>(owner));
        w.string(parent);
        w.string(request_.title);
        w.begin(DBUS_TYPE_ARRAY, "{sv}", &options);
        // The same token that built handle_, so the portal places its request object at the path
        // already subscribed.
        w.entry(&options, "handle_token", "s", [&](DBusMessageIter* v) { w.basic(v, DBUS_TYPE_STRING, token); });
        w.entry(&options, "modal", "b", [&](DBusMessageIter* v) {
            const dbus_bool_t yes = TRUE;
            d_.iterAppendBasic(v, DBUS_TYPE_BOOLEAN, &yes);
        });
        // A folder request sends only "directory": filters and the current filter go only with
        // open and save requests that list types.
        if (request_.mode == FileDialogRequest::Mode::ChooseFolder) {
            w.entry(&options, "directory", "b", [&](DBusMessageIter* v) {
                const dbus_bool_t yes = TRUE;
                d_.iterAppendBasic(v, DBUS_TYPE_BOOLEAN, &yes);
            });
        } else if (!request_.types.empty()) {
            w.entry(&options, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
                DBusMessageIter list;
                d_.iterOpenContainer(v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
                for (const FileType& type : request_.types)
                    w.filter(&list, type);
                d_.iterCloseContainer(v, &list);
            });
            // The current filter is the first type, written by the same code as in the list, so it
            // equals one of the listed filters.
            w.entry(&options, "current_filter", "(sa(us))",
                    [&](DBusMessageIter* v) { w.filter(v, request_.types.front()); });
        }
        if (!request_.folder.empty())
            w.entry(&options, "current_folder", "ay", [&](DBusMessageIter* v) { w.bytes(v, request_.folder); });
        if (save && !request_.fileName.empty())
            w.entry(&options, "current_name", "s", [&](DBusMessageIter* v) { w.basic(v, DBUS_TYPE_STRING, request_.fileName); });
        w.end(&options);

        // The serial is stored so handle() can tell this call's reply or error apart from other
        // traffic; the result is collected later by poll.
        if (!d_.connectionSend(connection_, call.get(), &callSerial_)) return false;
        d_.connectionFlush(connection_);
        return true;
    }

    State poll() override {
        if (state_ != State::Open) return state_;
        // A timeout of 0 only moves pending data and never blocks; false means the connection is
        // gone.
        if (!d_.connectionReadWrite(connection_, 0)) return state_ = State::Failed; // the bus went away
        // Stops as soon as the state leaves Open, leaving any later messages unread.
        while (state_ == State::Open) {
            DBusMessage* raw = d_.connectionPopMessage(connection_);
            if (!raw) break;
            DBusMessagePtr message(d_, raw);
            handle(message.get());
        }
        return state_;
    }
    const std::string& path() const override { return path_; }

private:
    bool subscribe(const std::string& path) {
        // Only Response signals from the portal service on this one path are routed to this
        // connection.
        const std::string rule = "type='signal',sender='" + std::string(kService) + "',interface='" + kRequest +
                                 "',member='Response',path='" + path + "'";
        DBusError error;
        d_.errorInit(&error);
        d_.busAddMatch(connection_, rule.c_str(), &error);
        const bool added = !d_.errorIsSet(&error);
        d_.errorFree(&error);
        return added;
    }

    void handle(DBusMessage* message) {
        const int type = d_.messageGetType(message);
        // An error reply to our call ends the dialog as Failed, whatever signals were or were not
        // seen.
        if (type == DBUS_MESSAGE_TYPE_ERROR && d_.messageGetReplySerial(message) == callSerial_) {
            state_ = State::Failed;
        } else if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && d_.messageGetReplySerial(message) == callSerial_) {
            // Portals before version 0.9 choose the request path themselves.
            DBusMessageIter args;
            const char* path = nullptr;
            if (d_.iterInit(message, &args) && d_.iterGetArgType(&args) == DBUS_TYPE_OBJECT_PATH)
                d_.iterGetBasic(&args, &path);
            // When the reply names a different request path, the dialog follows that path and
            // subscribes to it; Responses on the predicted path are ignored from then on.
            if (path && handle_ != path) {
                handle_ = path;
                subscribe(handle_);
            }
        } else if (type == DBUS_MESSAGE_TYPE_SIGNAL) {
            const char* path = d_.messageGetPath(message);
            const char* member = d_.messageGetMember(message);
            // Signals for any other path or member fall through without changing the state.
            if (path && member && handle_ == path && std::string(member) == "Response") response(message);
        }
    }

    void response(DBusMessage* message) {
        DBusMessageIter args;
        dbus_uint32_t code = 2;
        // The first argument must be the uint32 response code; anything else ends the dialog as
        // Failed.
        if (!d_.iterInit(message, &args) || d_.iterGetArgType(&args) != DBUS_TYPE_UINT32) {
            state_ = State::Failed;
            return;
        }
        d_.iterGetBasic(&args, &code);
        std::vector<std::string> uris;
        // The second argument is the a{sv} results. Only the "uris" entry is read, as an array of
        // strings; other keys and other value types are skipped.
        if (d_.iterNext(&args) && d_.iterGetArgType(&args) == DBUS_TYPE_ARRAY) {
            DBusMessageIter dictionary;
            for (d_.iterRecurse(&args, &dictionary); d_.iterGetArgType(&dictionary) == DBUS_TYPE_DICT_ENTRY;
                 d_.iterNext(&dictionary)) {
                DBusMessageIter item, variant, list;
                d_.iterRecurse(&dictionary, &item);
                const char* key = nullptr;
                if (d_.iterGetArgType(&item) != DBUS_TYPE_STRING) continue;
                d_.iterGetBasic(&item, &key);
                if (std::string(key) != "uris" || !d_.iterNext(&item)) continue;
                d_.iterRecurse(&item, &variant);
                if (d_.iterGetArgType(&variant) != DBUS_TYPE_ARRAY) continue;
                for (d_.iterRecurse(&variant, &list); d_.iterGetArgType(&list) == DBUS_TYPE_STRING; d_.iterNext(&list)) {
                    const char* uri = nullptr;
                    d_.iterGetBasic(&list, &uri);
                    uris.emplace_back(uri);
                }
            }
        }
        // Every non-zero code, 1 as well as 2, ends as Cancelled.
        if (code != 0) {
            state_ = State::Cancelled;
            return;
        }
        // Only the first URI is used; no URI, or one that is not a local file, ends as Failed.
        std::string chosen = uris.empty() ? std::string{} : pathFromUri(uris.front());
        if (chosen.empty()) {
            state_ = State::Failed;
            return;
        }
        path_ = finishedPath(request_, std::move(chosen));
        state_ = State::Chosen;
    }

    const DBusLibrary& d_;
    DBusConnection* connection_;
    FileDialogRequest request_;
    std::string handle_;
    // 0 until connectionSend assigns the call's serial.
    dbus_uint32_t callSerial_ = 0;
    State state_ = State::Open;
    std::string path_;
};

// Whether the portal runs or the bus can start it.
bool portalAvailable(const DBusLibrary& d, DBusConnection* connection) {
    // An error from NameHasOwner counts as the name not being owned.
    DBusError error;
    d.errorInit(&error);
    const bool running = d.busNameHasOwner(connection, kService, &error);
    d.errorFree(&error);
    if (running) return true;
    // When no one owns the name, the bus may still start the portal on demand, so the list of
    // activatable names is checked.
    DBusMessagePtr list(d, d.messageNewMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListActivatableNames"));
    if (!list) return false;
    d.errorInit(&error);
    // Blocks for at most 1000 ms; with no reply the portal counts as unavailable.
    DBusMessagePtr reply(d, d.connectionSendWithReplyAndBlock(connection, list.get(), 1000, &error));
    d.errorFree(&error);
    if (!reply) return false;
    DBusMessageIter args, names;
    if (!d.iterInit(reply.get(), &args) || d.iterGetArgType(&args) != DBUS_TYPE_ARRAY) return false;
    for (d.iterRecurse(&args, &names); d.iterGetArgType(&names) == DBUS_TYPE_STRING; d.iterNext(&names)) {
        const char* name = nullptr;
        d.iterGetBasic(&names, &name);
        if (name && std::string(name) == kService) return true;
    }
    return false;
}

} // namespace

std::unique_ptr<NativeFileDialog> startPortalFileDialog(const FileDialogRequest& request, std::uintptr_t owner) {
    const DBusLibrary* d = DBusLibrary::get();
    // A private connection of our own: the host may use the shared one, and ours closes with the dialog.
    DBusConnection* connection = openSessionBus();
    if (!connection) return nullptr;
    // No dialog exists yet to own the connection, so it is closed here.
    if (!portalAvailable(*d, connection)) {
        d->connectionClose(connection);
        d->connectionUnref(connection);
        return nullptr;
    }
    auto dialog = std::make_unique<PortalFileDialog>(*d, connection, request);
    // A failed start destroys the dialog, whose destructor closes the connection.
    if (!dialog->start(owner)) return nullptr;
    return dialog;
}

} // namespace gui::x11
