/*
 * Answers two questions about the desktop: whether the machine has a network connection, and
 * whether a window with a given title could be asked to close. The first is read from the list of
 * network interfaces. The second, built with xcb, opens its own X connection, gathers candidate
 * windows, compares their titles and sends the match a close request. Most lookups send a batch of
 * requests before reading the replies, which saves a round trip per window; each cookie must then
 * have its reply read or discarded.
 */
#include "platform/native_desktop.h"

#include <QGuiApplication>
#include <QList>
#include <QNetworkInterface>
#include <QSet>

#ifdef TARVEL_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace tarvel {

NativeDesktop::NativeDesktop(bool offline) : m_offline(offline) {}

ConnectionState NativeDesktop::connectionState()
{
    ConnectionState state;
    // Offline mode returns the default state without looking at the interfaces.
    if (m_offline)
        return state;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        // An interface must be both enabled and running to count; an enabled Ethernet port without
        // a cable typically lacks the second flag. Loopback is left out because it is up on a
        // machine with no network at all.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // An interface without an address cannot carry IP traffic yet, so it does not count as a
        // connection.
        if (interface.addressEntries().isEmpty())
            continue;
        state.connected = true;
        // The flag adds up over the interfaces. A tunnel alone gives connected without the LAN
        // flag; a tunnel beside Wi-Fi gives both.
        if (interface.type() == QNetworkInterface::Ethernet || interface.type() == QNetworkInterface::Wifi)
            state.flags |= kConnectionLan;
    }
    return state;
}

#ifdef TARVEL_HAVE_XCB

namespace {

// Indexes both the names in internAtoms() and the atoms in Atoms, so the three must keep the same
// order; kAtomCount stays last because it sizes the arrays.
enum AtomIndex {
    kNetWmName,
    kUtf8String,
    kNetClientList,
    kNetSupportingWmCheck,
    kNetCloseWindow,
    kWmProtocols,
    kWmDeleteWindow,
    kAtomCount
};

// Starts out all zero, which is XCB_ATOM_NONE, so an atom whose reply failed reads as none.
struct Atoms {
    xcb_atom_t atom[kAtomCount] = {};
    xcb_atom_t operator[](AtomIndex index) const { return atom[index]; }
};

Atoms internAtoms(xcb_connection_t *connection)
{
    static const char *const names[kAtomCount] = {
        "_NET_WM_NAME",       "UTF8_STRING",  "_NET_CLIENT_LIST", "_NET_SUPPORTING_WM_CHECK",
        "_NET_CLOSE_WINDOW",  "WM_PROTOCOLS", "WM_DELETE_WINDOW",
    };
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    // All names are sent before the first reply is awaited, so the seven lookups cost about one
    // round trip.
    for (int i = 0; i < kAtomCount; ++i)
        cookies[i] = xcb_intern_atom(connection, 0, uint16_t(std::strlen(names[i])), names[i]);
    Atoms atoms;
    for (int i = 0; i < kAtomCount; ++i) {
        if (xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
            atoms.atom[i] = reply->atom;
            std::free(reply);
        }
    }
    return atoms;
}

xcb_get_property_cookie_t requestWindows(xcb_connection_t *connection, xcb_window_t window,
                                         xcb_atom_t property)
{
    // The length counts 32-bit units, so up to 65536 window ids are returned. This just sends the
    // request; windowsOf() must collect its reply.
    return xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 65536);
}

QList<xcb_window_t> windowsOf(xcb_connection_t *connection, xcb_get_property_cookie_t cookie)
{
    QList<xcb_window_t> windows;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    // A window can vanish between being listed and being asked. The request then fails, there is
    // no reply, and the caller sees an empty list.
    if (!reply)
        return windows;
    // A missing property or one of another type also gives an empty list, as its bytes would not
    // be window ids.
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32) {
        const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_window_t));
        for (int i = 0; i < count; ++i)
            windows.append(ids[i]);
    }
    std::free(reply);
    return windows;
}

QList<xcb_window_t> childrenOf(xcb_connection_t *connection, xcb_query_tree_cookie_t cookie)
{
    QList<xcb_window_t> windows;
    // As in windowsOf(), a window that has gone simply has no children. The ids are copied out
    // because they lie inside the reply, which is freed here.
    if (xcb_query_tree_reply_t *reply = xcb_query_tree_reply(connection, cookie, nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(reply);
        const int count = xcb_query_tree_children_length(reply);
        for (int i = 0; i < count; ++i)
            windows.append(children[i]);
        std::free(reply);
    }
    return windows;
}

// The text of a title property, or a null text when the window has none (of
// the required type, when one is given).
QString titleOf(xcb_connection_t *connection, xcb_get_property_cookie_t cookie, const Atoms &atoms,
                xcb_atom_t requiredType = XCB_ATOM_NONE)
{
    QString title;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return title;
    // When the type asked for does not match, the server reports the actual type and sends no
    // bytes. Without the type test that would pass for an empty title and keep findByTitle() from
    // falling back to WM_NAME.
    if (reply->format == 8 && reply->type != XCB_ATOM_NONE &&
        (requiredType == XCB_ATOM_NONE || reply->type == requiredType)) {
        const char *bytes = static_cast<const char *>(xcb_get_property_value(reply));
        int length = xcb_get_property_value_length(reply);
        // Some programs store the terminating zero with the title; left in, it would spoil the
        // comparison.
        while (length > 0 && bytes[length - 1] == '\0')
            --length;
        title = reply->type == atoms[kUtf8String] ? QString::fromUtf8(bytes, length)
                                                  : QString::fromLatin1(bytes, length);
        // Keeps a title that is present but empty apart from a missing one, since findByTitle()
        // falls back on a null text alone.
        if (title.isNull())
            title = QLatin1String("");
    }
    std::free(reply);
    return title;
}

// The root is kept with the window because sendClose() needs to know whose screen's window manager
// to ask.
struct Candidate {
    xcb_window_t window;
    xcb_window_t root;
};

// The top-level windows of every screen: the window manager's client list first,
// then the root's children, then their children (frames of a reparenting manager).
QList<Candidate> topLevelWindows(xcb_connection_t *connection, const Atoms &atoms)
{
    QList<xcb_window_t> roots;
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem;
         xcb_screen_next(&it))
        roots.append(it.data->root);

    QList<Candidate> candidates;
    QSet<xcb_window_t> seen;
    // The same window often turns up both in the client list and in the tree. The first sighting
    // wins, which keeps managed windows ahead of frames in the search order.
    auto add = [&](xcb_window_t window, xcb_window_t root) {
        if (window == XCB_WINDOW_NONE || seen.contains(window))
            return;
        seen.insert(window);
        candidates.append({window, root});
    };

    for (const xcb_window_t root : roots) {
        const xcb_get_property_cookie_t clientList =
            requestWindows(connection, root, atoms[kNetClientList]);
        const xcb_query_tree_cookie_t tree = xcb_query_tree(connection, root);
        for (const xcb_window_t window : windowsOf(connection, clientList))
            add(window, root);
        const QList<xcb_window_t> children = childrenOf(connection, tree);
        for (const xcb_window_t window : children)
            add(window, root);
        // A reparenting manager puts each program window inside a frame, so the titled window sits
        // one level below the root's children. All the queries go out before the first reply is
        // read.
        QList<xcb_query_tree_cookie_t> subtrees;
        subtrees.reserve(children.size());
        for (const xcb_window_t window : children)
            subtrees.append(xcb_query_tree(connection, window));
        for (const xcb_query_tree_cookie_t &subtree : subtrees) {
            for (const xcb_window_t window : childrenOf(connection, subtree))
                add(window, root);
        }
    }
    return candidates;
}

// The first window whose title is the given one, letter case not considered.
const Candidate *findByTitle(xcb_connection_t *connection, const Atoms &atoms,
                             const QList<Candidate> &candidates, const QString &title)
{
    struct Request {
        xcb_get_property_cookie_t netWmName;
        xcb_get_property_cookie_t wmName;
    };
    QList<Request> requests;
    requests.reserve(candidates.size());
    for (const Candidate &candidate : candidates) {
        // Both titles are requested for every window up front. The limit of 1024 counts 32-bit
        // units, so at most 4096 bytes of a title are read.
        requests.append({xcb_get_property(connection, 0, candidate.window, atoms[kNetWmName],
                                          atoms[kUtf8String], 0, 1024),
                         xcb_get_property(connection, 0, candidate.window, XCB_ATOM_WM_NAME,
                                          XCB_GET_PROPERTY_TYPE_ANY, 0, 1024)});
    }
    // Points into the caller's list, so the result is valid as long as that list lives unchanged.
    const Candidate *found = nullptr;
    for (int i = 0; i < requests.size(); ++i) {
        if (found) {
            // The remaining replies are still on their way; discarding them lets xcb free them
            // instead of holding them for a reader.
            xcb_discard_reply(connection, requests.at(i).netWmName.sequence);
            xcb_discard_reply(connection, requests.at(i).wmName.sequence);
            continue;
        }
        QString name = titleOf(connection, requests.at(i).netWmName, atoms, atoms[kUtf8String]);
        // Read even when the first title exists, because its request has been sent and its reply
        // must be consumed.
        const QString wmName = titleOf(connection, requests.at(i).wmName, atoms);
        if (name.isNull())
            name = wmName;
        if (!name.isNull() && name.compare(title, Qt::CaseInsensitive) == 0)
            found = &candidates.at(i);
    }
    return found;
}

// Whether a window manager that follows the EWMH runs on this screen.
bool windowManagerRuns(xcb_connection_t *connection, const Atoms &atoms, xcb_window_t root)
{
    // The root property can outlive the manager that set it. A live manager's check window carries
    // the same property pointing to itself, so the id is followed once and compared.
    const QList<xcb_window_t> check =
        windowsOf(connection, requestWindows(connection, root, atoms[kNetSupportingWmCheck]));
    if (check.isEmpty() || check.first() == XCB_WINDOW_NONE)
        return false;
    // The check window names itself; otherwise the property is stale.
    const QList<xcb_window_t> self =
        windowsOf(connection, requestWindows(connection, check.first(), atoms[kNetSupportingWmCheck]));
    return !self.isEmpty() && self.first() == check.first();
}

// Returns whether the server accepted the message, not whether the window closed: the program may
// still ask its user or ignore the request.
bool sendClose(xcb_connection_t *connection, const Atoms &atoms, const Candidate &target)
{
    xcb_client_message_event_t event;
    // A client message is sent at its full fixed size, so the fields not set below must hold
    // zeros.
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = target.window;
    xcb_void_cookie_t cookie;
    // With a manager running, the message goes to the root under the masks a manager listens for,
    // and it names the window to close. Without one, the window's own program gets
    // WM_DELETE_WINDOW directly: with an empty event mask the server delivers to the client that
    // created the window.
    if (windowManagerRuns(connection, atoms, target.root)) {
        event.type = atoms[kNetCloseWindow];
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2; // source indication: on the user's behalf
        cookie = xcb_send_event_checked(connection, 0, target.root,
                                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                        reinterpret_cast<const char *>(&event));
    } else {
        event.type = atoms[kWmProtocols];
        event.data.data32[0] = atoms[kWmDeleteWindow];
        event.data.data32[1] = XCB_CURRENT_TIME;
        cookie = xcb_send_event_checked(connection, 0, target.window, XCB_EVENT_MASK_NO_EVENT,
                                        reinterpret_cast<const char *>(&event));
    }
    // One round trip: the server has handed the request on before we return
    // (the window itself is not waited for).
    xcb_generic_error_t *error = xcb_request_check(connection, cookie);
    const bool sent = error == nullptr;
    std::free(error);
    return sent;
}

} // namespace

bool NativeDesktop::closeWindowByTitle(const QString &title)
{
    // An empty text would match a window whose title is present but empty.
    if (title.isEmpty())
        return false;
    // Under another platform plugin an X server may still be reachable, as with Xwayland, so a set
    // DISPLAY is enough to go on.
    if (QGuiApplication::platformName() != QLatin1String("xcb") &&
        qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // A connection separate from Qt's, so the replies read here do not mix with Qt's own. A failed
    // connection is reported by xcb_connection_has_error() and must still be released with
    // xcb_disconnect().
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection)
        return false;
    bool closed = false;
    if (!xcb_connection_has_error(connection)) {
        const Atoms atoms = internAtoms(connection);
        const QList<Candidate> candidates = topLevelWindows(connection, atoms);
        if (const Candidate *target = findByTitle(connection, atoms, candidates, title))
            closed = sendClose(connection, atoms, *target);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return closed;
}

#else // no xcb

// Without xcb no window is looked for, and the caller is told that none was asked to close.
bool NativeDesktop::closeWindowByTitle(const QString &title)
{
    Q_UNUSED(title);
    return false;
}

#endif

} // namespace tarvel
