// NativeDesktop: the connection state, and closing a window by its title on a
// private Xvfb display, with windows this test makes itself through xcb.

#include "platform/native_desktop.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#if __has_include(<xcb/xcb.h>)
// Checks what NativeDesktop reports about the network, and which X11 client message it sends, and
// to whom, when asked to close a window by title. initTestCase starts one Xvfb server and learns
// its display number; each window test points DISPLAY at it, creates windows through a Client and
// reads back the events that arrive. The tests share that server and its root window, whose
// properties outlive a connection, so they clear or overwrite the ones they depend on. Without the
// xcb header this macro stays undefined and the window tests skip.
#define TEST_HAVE_XCB 1
#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

using namespace tarvel;

#ifdef TEST_HAVE_XCB
namespace {

// Replies, errors and events from xcb are allocated with malloc and belong to the caller, so they
// must go to free, not delete.
struct Free {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

// The parts of a client message the tests compare, copied out so that the event itself can be
// freed.
struct Closing {
    xcb_window_t window = XCB_WINDOW_NONE; // the event's window field
    xcb_atom_t type = XCB_ATOM_NONE;
    // In a WM_PROTOCOLS message the first data word is the atom of the protocol asked for, here
    // compared with WM_DELETE_WINDOW.
    quint32 data0 = 0;
};

// The test's own connection to the display, acting as the windows' program and,
// when asked, as a window manager.
class Client {
public:
    // xcb_connect returns a connection object even on failure, so callers must check ok() before
    // using anything else.
    explicit Client(const QByteArray &display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        // A failed connection has no setup data to read; the root then stays XCB_WINDOW_NONE.
        if (ok())
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // Disconnecting also makes the server destroy the windows this client created, so they do not
    // linger for the next test.
    ~Client() { xcb_disconnect(m_connection); }

    bool ok() const { return m_connection && !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // The 0 passed below means the atom is created if it does not exist yet. Atoms are shared by
    // the whole server, so two clients asking for one name get the same number.
    xcb_atom_t atom(const char *name)
    {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // A window with WM_NAME (Latin-1) and, when given, _NET_WM_NAME (UTF-8),
    // taking part in WM_DELETE_WINDOW.
    xcb_window_t createWindow(const QByteArray &wmName, const QString &netWmName = QString(),
                              xcb_window_t parent = XCB_WINDOW_NONE)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // No event mask is selected: a client message sent with an empty mask goes to the client
        // that created the window.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, parent != XCB_WINDOW_NONE ? parent : m_root, 0, 0, 100, 80,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Null and empty differ here: a null name sets no WM_NAME at all, which the frame and the
        // manager's check window rely on.
        if (!wmName.isNull())
            setText(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, wmName);
        if (!netWmName.isNull())
            setText(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), netWmName.toUtf8());
        const xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM,
                            32, 1, &deleteWindow);
        // When another client has redirected the root, this becomes a map request to that client
        // and the window stays unmapped.
        xcb_map_window(m_connection, window);
        // NativeDesktop works over its own connection, so the window and its properties must have
        // reached the server before the test calls it.
        sync();
        return window;
    }

    void setWindows(xcb_window_t window, const char *property, const QList<xcb_window_t> &windows)
    {
        // With format 32 the length counts items, not bytes. Replace mode drops the earlier list.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_WINDOW, 32,
                            uint32_t(windows.size()), windows.constData());
        sync();
    }

    void deleteProperty(xcb_window_t window, const char *property)
    {
        xcb_delete_property(m_connection, window, atom(property));
        sync();
    }

    // Takes the window manager's part: redirects the root's substructure.
    bool redirectRoot()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Only one client may hold the redirect on a window, so a second one gets an error and
        // false is returned. Holding it also lets this connection receive messages sent to the
        // root with these masks.
        Reply<xcb_generic_error_t> error(xcb_request_check(
            m_connection, xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask)));
        return !error;
    }

    // Round trip: everything the server sent before is in the event queue.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    // The client messages received so far.
    QList<Closing> pendingMessages()
    {
        sync();
        QList<Closing> messages;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            take(event, &messages);
            std::free(event);
        }
        return messages;
    }

    // Waits (at most about 5 s) for a client message.
    QList<Closing> waitForMessage()
    {
        QList<Closing> messages;
        QElapsedTimer timer;
        timer.start();
        // Returns at the first client message and passes over other events. Later messages stay
        // queued, which is why the tests add pendingMessages() before counting.
        while (messages.isEmpty() && timer.elapsed() < 5000) {
            xcb_generic_event_t *event = xcb_poll_for_event(m_connection);
            if (!event) {
                // No event can also mean a broken connection; without this check the loop would go
                // round until the time is up.
                if (xcb_connection_has_error(m_connection))
                    break;
                // Sleeps until the socket has data, at most 50 ms, so that the 5 s limit is looked
                // at again. The queue is polled first because events already read from the socket
                // would not wake this wait.
                pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
                ::poll(&fd, 1, 50);
                continue;
            }
            take(event, &messages);
            std::free(event);
        }
        return messages;
    }

private:
    void setText(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray &text)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            uint32_t(text.size()), text.constData());
    }

    static void take(xcb_generic_event_t *event, QList<Closing> *messages)
    {
        // The top bit marks an event sent by a client rather than by the server. A client message
        // is 33 and arrives as 161 when sent; 161 & 0x7f gives 33 again.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return;
        const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
        messages->append({message->window, message->type, message->data.data32[0]});
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace
#endif

class TestNativeDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void offlineIsNeverConnected();
    void connectionStateIsConsistent();
    void noDisplayNoWindow();
    void closesWithoutWindowManager();
    void otherTitlesGetNothing();
    void closesThroughWindowManager();
    void findsClientInsideFrame();

private:
    QProcess m_xvfb;
    // Empty as long as no Xvfb runs, which is how NEED_DISPLAY knows to skip.
    QByteArray m_display;
    QByteArray m_savedDisplay;
    // Keeps an unset DISPLAY apart from one set to an empty text, so that cleanup can restore
    // either.
    bool m_hadDisplay = false;
};

void TestNativeDesktop::initTestCase()
{
    m_hadDisplay = qEnvironmentVariableIsSet("DISPLAY");
    m_savedDisplay = qgetenv("DISPLAY");
#ifdef TEST_HAVE_XCB
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return; // the window tests skip
    // Xvfb picks a free display number and writes it once it accepts clients.
    m_xvfb.setProgram(xvfb);
    // "-displayfd 1" sends the number to standard output. "-noreset" keeps the server from
    // resetting itself when its last client leaves, as happens between tests.
    m_xvfb.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("320x240x24")});
    m_xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    m_xvfb.setStandardErrorFile(QProcess::nullDevice());
    m_xvfb.start();
    QVERIFY2(m_xvfb.waitForStarted(5000), "Xvfb does not start");
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    // The newline tells that the number is complete: a first read of "9" could be the start of
    // "99". The loop also ends when Xvfb exits or 15 s have passed.
    while (!number.contains('\n') && timer.elapsed() < 15000 && m_xvfb.state() == QProcess::Running) {
        if (m_xvfb.waitForReadyRead(500))
            number += m_xvfb.readAllStandardOutput();
    }
    QVERIFY2(number.contains('\n'), "Xvfb reported no display");
    // "99" and its newline become ":99".
    m_display = ':' + number.trimmed();
#endif
}

void TestNativeDesktop::cleanupTestCase()
{
    // Asks Xvfb to end and kills it only after 5 s, so that it has finished before the QProcess
    // member is destroyed.
    if (m_xvfb.state() != QProcess::NotRunning) {
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000)) {
            m_xvfb.kill();
            m_xvfb.waitForFinished(5000);
        }
    }
    if (m_hadDisplay)
        qputenv("DISPLAY", m_savedDisplay);
    else
        qunsetenv("DISPLAY");
}

void TestNativeDesktop::offlineIsNeverConnected()
{
    NativeDesktop desktop(true);
    const ConnectionState state = desktop.connectionState();
    QVERIFY(!state.connected);
    QCOMPARE(state.flags, quint32(0));
}

void TestNativeDesktop::connectionStateIsConsistent()
{
    // Whatever this machine's network, a LAN flag comes only with a connection,
    // and the answer follows from the interfaces.
    bool expected = false;
    // Kept apart from expected because an interface of another type, such as a point-to-point
    // link, counts as a connection but not as a LAN.
    bool lan = false;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // An interface counts when it is up, running, not the loopback and has an address. With
        // the loopback alone, both results stay false and the flags must be 0.
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack) && !interface.addressEntries().isEmpty()) {
            expected = true;
            lan = lan || interface.type() == QNetworkInterface::Ethernet ||
                  interface.type() == QNetworkInterface::Wifi;
        }
    }
    const ConnectionState state = NativeDesktop().connectionState();
    QCOMPARE(state.connected, expected);
    QCOMPARE((state.flags & kConnectionLan) != 0, lan);
    QVERIFY(state.connected || state.flags == 0);
}

// Leaves DISPLAY naming a missing server; each later window test sets it again through
// NEED_DISPLAY.
void TestNativeDesktop::noDisplayNoWindow()
{
    // The test runs on the offscreen platform: without a display there is nothing to close.
    qunsetenv("DISPLAY");
    QVERIFY(!NativeDesktop().closeWindowByTitle(QStringLiteral("Anything")));
    // A display that does not exist.
    qputenv("DISPLAY", ":65000");
    QVERIFY(!NativeDesktop().closeWindowByTitle(QStringLiteral("Anything")));
}

#ifdef TEST_HAVE_XCB
// A macro and not a function, because QSKIP must return from the test slot itself. The do-while
// makes it one statement.
#define NEED_DISPLAY()                                                                             \
    do {                                                                                           \
        if (m_display.isEmpty())                                                                   \
            QSKIP("Xvfb is not installed");                                                        \
        qputenv("DISPLAY", m_display);                                                             \
    } while (0)
#else
#define NEED_DISPLAY() QSKIP("built without xcb")
#endif

void TestNativeDesktop::closesWithoutWindowManager()
{
    NEED_DISPLAY();
#ifdef TEST_HAVE_XCB
    Client client(m_display);
    QVERIFY(client.ok());
    // Clears what would announce a window manager, so the close request has to go straight to the
    // window.
    client.deleteProperty(client.root(), "_NET_SUPPORTING_WM_CHECK");
    client.deleteProperty(client.root(), "_NET_CLIENT_LIST");
    const xcb_window_t plain = client.createWindow("GPS Tarvel - Mise a jour");
    const xcb_window_t utf8 = client.createWindow("Editeur", QStringLiteral("\u00c9diteur des POI"));

    NativeDesktop desktop;
    QVERIFY(desktop.closeWindowByTitle(QStringLiteral("gps TARVEL - mise A JOUR")));
    QList<Closing> messages = client.waitForMessage();
    messages += client.pendingMessages();
    // Both windows belong to this client, so a count of one also shows that the other window got
    // nothing.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().window, plain);
    QCOMPARE(messages.first().type, client.atom("WM_PROTOCOLS"));
    QCOMPARE(messages.first().data0, client.atom("WM_DELETE_WINDOW"));

    // _NET_WM_NAME wins over WM_NAME, and letter case beyond ASCII is ignored too.
    QVERIFY(!desktop.closeWindowByTitle(QStringLiteral("Editeur")));
    QVERIFY(desktop.closeWindowByTitle(QStringLiteral("\u00e9DITEUR des poi")));
    messages = client.waitForMessage();
    messages += client.pendingMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().window, utf8);
    QCOMPARE(messages.first().data0, client.atom("WM_DELETE_WINDOW"));
#endif
}

void TestNativeDesktop::otherTitlesGetNothing()
{
    NEED_DISPLAY();
#ifdef TEST_HAVE_XCB
    Client client(m_display);
    QVERIFY(client.ok());
    client.createWindow("Garmin Express");
    client.createWindow("GPS Tarvel");
    NativeDesktop desktop;
    // A title longer than the window's does not match, nor does the mere beginning of one below:
    // the whole title must agree.
    QVERIFY(!desktop.closeWindowByTitle(QStringLiteral("GPS Tarvel 2")));
    QVERIFY(!desktop.closeWindowByTitle(QStringLiteral("Garmin")));
    QVERIFY(!desktop.closeWindowByTitle(QString()));
    // closeWindowByTitle has made its round trip: a message would be queued by now.
    QCOMPARE(client.pendingMessages().size(), 0);
#endif
}

void TestNativeDesktop::closesThroughWindowManager()
{
    NEED_DISPLAY();
#ifdef TEST_HAVE_XCB
    // Manager and program are separate connections, so the test can tell which of them receives
    // the message.
    Client manager(m_display);
    QVERIFY(manager.ok());
    QVERIFY(manager.redirectRoot());
    const xcb_window_t check = manager.createWindow(QByteArray());
    // A running manager is recognised by two matching properties: the root names the check window,
    // and that window names itself.
    manager.setWindows(check, "_NET_SUPPORTING_WM_CHECK", {check});
    manager.setWindows(manager.root(), "_NET_SUPPORTING_WM_CHECK", {check});

    Client program(m_display);
    QVERIFY(program.ok());
    const xcb_window_t window = program.createWindow("Tarvel POI");
    manager.setWindows(manager.root(), "_NET_CLIENT_LIST", {window});
    // Empties the queue, so that what arrives afterwards comes from the close request.
    manager.pendingMessages(); // map requests and the like

    QVERIFY(NativeDesktop().closeWindowByTitle(QStringLiteral("TARVEL poi")));
    QList<Closing> messages = manager.waitForMessage();
    messages += manager.pendingMessages();
    QCOMPARE(messages.size(), 1);
    // The message is delivered to the manager through the root, while its window field names the
    // window to close.
    QCOMPARE(messages.first().window, window);
    QCOMPARE(messages.first().type, manager.atom("_NET_CLOSE_WINDOW"));
    QCOMPARE(program.pendingMessages().size(), 0); // the manager closes it, not we

    // The root keeps these properties after the manager disconnects; left in place, they could
    // mislead a later test.
    manager.deleteProperty(manager.root(), "_NET_SUPPORTING_WM_CHECK");
    manager.deleteProperty(manager.root(), "_NET_CLIENT_LIST");
#endif
}

void TestNativeDesktop::findsClientInsideFrame()
{
    NEED_DISPLAY();
#ifdef TEST_HAVE_XCB
    // A reparenting window manager without a client list: the title is on the
    // client window inside the frame. The stale check property (the check window
    // is gone) means no manager runs.
    Client client(m_display);
    QVERIFY(client.ok());
    client.setWindows(client.root(), "_NET_SUPPORTING_WM_CHECK", {xcb_window_t(0x7fffff)});
    // The frame has no title, so the search must go down from the root through the frame to its
    // child.
    const xcb_window_t frame = client.createWindow(QByteArray());
    const xcb_window_t inside = client.createWindow("Framed Tarvel", QString(), frame);
    QVERIFY(NativeDesktop().closeWindowByTitle(QStringLiteral("framed tarvel")));
    QList<Closing> messages = client.waitForMessage();
    messages += client.pendingMessages();
    QCOMPARE(messages.size(), 1);
    // Frame and child both accept WM_DELETE_WINDOW, so only the title decides which one gets the
    // message.
    QCOMPARE(messages.first().window, inside);
    QCOMPARE(messages.first().data0, client.atom("WM_DELETE_WINDOW"));
    client.deleteProperty(client.root(), "_NET_SUPPORTING_WM_CHECK");
#endif
}

QTEST_MAIN(TestNativeDesktop)
#include "test_native_desktop.moc"
