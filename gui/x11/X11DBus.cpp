/*
 * Loads libdbus-1 with dlopen on first use and fills one static DBusLibrary with every function
 * pointer it lists, handing it out only when each symbol resolved. It also opens a private
 * session-bus connection through those pointers. DBusLibrary::get caches the outcome in a
 * function-local static, so the load runs at most once and a failed load stays null for the whole
 * process. openSessionBus relies on get: it finds the bus address in the environment, opens the
 * connection, turns off exit-on-disconnect and registers with the bus. On any failure it closes
 * and drops the connection and returns null.
 */
#include "gui/x11/X11DBus.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace gui::x11 {

namespace {

// Casts the dlsym result to the member's own pointer type; a missing symbol leaves that member
// null and makes the call return false.
template <class F> bool load(void* library, F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const DBusLibrary* loadLibrary() {
    // Never unloaded: libdbus keeps process-wide state that outlives any one connection.
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    // No library: get caches this null, so every later caller also sees no D-Bus without trying
    // dlopen again.
    if (!library) return nullptr;
    // One static instance, so the returned pointer stays valid for the process; it is filled only
    // by the single loadLibrary call that get's static initialiser makes.
    static DBusLibrary d;
    // The && chain stops at the first missing symbol and leaves every later member unset, which is
    // why the struct is handed out only when the whole chain succeeded.
    const bool complete =
        load(library, d.errorInit, "dbus_error_init") && load(library, d.errorFree, "dbus_error_free") &&
        load(library, d.errorIsSet, "dbus_error_is_set") && load(library, d.connectionOpenPrivate, "dbus_connection_open_private") &&
        load(library, d.busRegister, "dbus_bus_register") &&
        load(library, d.busGetUniqueName, "dbus_bus_get_unique_name") &&
        load(library, d.busAddMatch, "dbus_bus_add_match") &&
        load(library, d.busNameHasOwner, "dbus_bus_name_has_owner") &&
        load(library, d.busRequestName, "dbus_bus_request_name") &&
        load(library, d.connectionSetExitOnDisconnect, "dbus_connection_set_exit_on_disconnect") &&
        load(library, d.connectionClose, "dbus_connection_close") &&
        load(library, d.connectionUnref, "dbus_connection_unref") &&
        load(library, d.connectionSend, "dbus_connection_send") &&
        load(library, d.connectionSendWithReplyAndBlock, "dbus_connection_send_with_reply_and_block") &&
        load(library, d.connectionFlush, "dbus_connection_flush") &&
        load(library, d.connectionReadWrite, "dbus_connection_read_write") &&
        load(library, d.connectionPopMessage, "dbus_connection_pop_message") &&
        load(library, d.messageNewMethodCall, "dbus_message_new_method_call") &&
        load(library, d.messageNewMethodReturn, "dbus_message_new_method_return") &&
        load(library, d.messageNewSignal, "dbus_message_new_signal") &&
        load(library, d.messageUnref, "dbus_message_unref") &&
        load(library, d.messageGetType, "dbus_message_get_type") &&
        load(library, d.messageGetReplySerial, "dbus_message_get_reply_serial") &&
        load(library, d.messageGetPath, "dbus_message_get_path") &&
        load(library, d.messageGetMember, "dbus_message_get_member") &&
        load(library, d.messageGetInterface, "dbus_message_get_interface") &&
        load(library, d.messageGetErrorName, "dbus_message_get_error_name") &&
        load(library, d.messageGetSender, "dbus_message_get_sender") &&
        load(library, d.iterInit, "dbus_message_iter_init") &&
        load(library, d.iterInitAppend, "dbus_message_iter_init_append") &&
        load(library, d.iterAppendBasic, "dbus_message_iter_append_basic") &&
        load(library, d.iterOpenContainer, "dbus_message_iter_open_container") &&
        load(library, d.iterCloseContainer, "dbus_message_iter_close_container") &&
        load(library, d.iterGetArgType, "dbus_message_iter_get_arg_type") &&
        load(library, d.iterGetBasic, "dbus_message_iter_get_basic") &&
        load(library, d.iterRecurse, "dbus_message_iter_recurse") &&
        load(library, d.iterNext, "dbus_message_iter_next");
    return complete ? &d : nullptr;
}

} // namespace

const DBusLibrary* DBusLibrary::get() {
    // Function-local static initialisation runs once even with several threads calling, which is
    // what lets the header promise any thread; a null outcome is cached like a good one.
    static const DBusLibrary* library = loadLibrary();
    return library;
}

DBusConnection* openSessionBus() {
    std::string address;
    // An unset or empty variable falls through to the runtime-directory socket.
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named) {
        address = named;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        // The socket is used only if the file exists: XDG_RUNTIME_DIR=/run/user/1000 gives
        // unix:path=/run/user/1000/bus; otherwise address stays empty and the function returns
        // null.
        if (access(socket.c_str(), F_OK) == 0) address = "unix:path=" + socket;
    }
    const DBusLibrary* d = DBusLibrary::get();
    if (address.empty() || !d) return nullptr;
    DBusError error;
    d->errorInit(&error);
    DBusConnection* connection = d->connectionOpenPrivate(address.c_str(), &error);
    // The error's text is never read; freeing it after each call lets the same DBusError be
    // initialised and reused for the next call.
    d->errorFree(&error);
    if (!connection) return nullptr;
    // Turned off explicitly so that losing the bus can never end the host's process.
    d->connectionSetExitOnDisconnect(connection, FALSE);
    d->errorInit(&error);
    // A freshly opened connection must send Hello before the bus routes anything to it;
    // busRegister does that and gives the connection its unique name.
    const bool registered = d->busRegister(connection, &error);
    d->errorFree(&error);
    if (!registered) {
        // Close before unref: a private connection has to be closed by its owner before its last
        // reference is dropped.
        d->connectionClose(connection);
        d->connectionUnref(connection);
        return nullptr;
    }
    return connection;
}

} // namespace gui::x11
