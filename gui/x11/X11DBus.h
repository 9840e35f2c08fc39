// libdbus-1, loaded at run time: a plug-in must load on systems without it (and never pull a second copy
// into a host that has one). The functions the portal dialog needs, or null when the library is missing.
#pragma once

#include <dbus/dbus.h>

namespace gui::x11 {

struct DBusLibrary {
    // Loaded once per process; null without libdbus-1.so.3. Any thread.
    static const DBusLibrary* get();

    decltype(&dbus_error_init) errorInit;
    decltype(&dbus_error_free) errorFree;
    decltype(&dbus_error_is_set) errorIsSet;
    decltype(&dbus_connection_open_private) connectionOpenPrivate;
    decltype(&dbus_bus_register) busRegister;
    decltype(&dbus_bus_get_unique_name) busGetUniqueName;
    decltype(&dbus_bus_add_match) busAddMatch;
    decltype(&dbus_bus_name_has_owner) busNameHasOwner;
    decltype(&dbus_bus_request_name) busRequestName;
    decltype(&dbus_connection_set_exit_on_disconnect) connectionSetExitOnDisconnect;
    decltype(&dbus_connection_close) connectionClose;
    decltype(&dbus_connection_unref) connectionUnref;
    decltype(&dbus_connection_send) connectionSend;
    decltype(&dbus_connection_send_with_reply_and_block) connectionSendWithReplyAndBlock;
    decltype(&dbus_connection_flush) connectionFlush;
    decltype(&dbus_connection_read_write) connectionReadWrite;
    decltype(&dbus_connection_pop_message) connectionPopMessage;
    decltype(&dbus_message_new_method_call) messageNewMethodCall;
    decltype(&dbus_message_new_method_return) messageNewMethodReturn;
    decltype(&dbus_message_new_signal) messageNewSignal;
    decltype(&dbus_message_unref) messageUnref;
    decltype(&dbus_message_get_type) messageGetType;
    decltype(&dbus_message_get_reply_serial) messageGetReplySerial;
    decltype(&dbus_message_get_path) messageGetPath;
    decltype(&dbus_message_get_member) messageGetMember;
    decltype(&dbus_message_get_interface) messageGetInterface;
    decltype(&dbus_message_get_error_name) messageGetErrorName;
    decltype(&dbus_message_get_sender) messageGetSender;
    decltype(&dbus_message_iter_init) iterInit;
    decltype(&dbus_message_iter_init_append) iterInitAppend;
    decltype(&dbus_message_iter_append_basic) iterAppendBasic;
    decltype(&dbus_message_iter_open_container) iterOpenContainer;
    decltype(&dbus_message_iter_close_container) iterCloseContainer;
    decltype(&dbus_message_iter_get_arg_type) iterGetArgType;
    decltype(&dbus_message_iter_get_basic) iterGetBasic;
    decltype(&dbus_message_iter_recurse) iterRecurse;
    decltype(&dbus_message_iter_next) iterNext;
};

// A private connection to the session bus named by DBUS_SESSION_BUS_ADDRESS (else $XDG_RUNTIME_DIR/bus),
// read anew on every call: libdbus's own session-bus lookup remembers the first address for the life of
// the process, and it would start a bus daemon of its own where there is none. Null when there is no
// library or no bus; close and unref it when done.
DBusConnection* openSessionBus();

// A message that unrefs itself.
class DBusMessagePtr {
public:
    DBusMessagePtr(const DBusLibrary& library, DBusMessage* message) : library_(&library), message_(message) {}
    ~DBusMessagePtr() {
        if (message_) library_->messageUnref(message_);
    }
    DBusMessagePtr(const DBusMessagePtr&) = delete;
    DBusMessagePtr& operator=(const DBusMessagePtr&) = delete;
    DBusMessage* get() const { return message_; }
    explicit operator bool() const { return message_ != nullptr; }

private:
    const DBusLibrary* library_;
    DBusMessage* message_;
};

} // namespace gui::x11
