#pragma once

#include "platform/desktop.h"

namespace tarvel {

// The machine's desktop: the connection state from the network interfaces, and
// window closing through X11 (xcb).
class NativeDesktop : public Desktop {
public:
    // offline: the connection state is always "not connected" (simulator).
    explicit NativeDesktop(bool offline = false);

    // Connected when an interface is up, running, not the loopback and has an
    // address; kConnectionLan when such an interface is Ethernet or Wi-Fi.
    ConnectionState connectionState() override;

    // Under X11: finds the first top-level window whose _NET_WM_NAME (else
    // WM_NAME) equals the title without regard to case and asks it to close:
    // _NET_CLOSE_WINDOW to the root when a window manager runs, WM_DELETE_WINDOW
    // to the window otherwise. Does not wait for the window to go. False without
    // an X display or when no window has the title.
    bool closeWindowByTitle(const QString &title) override;

private:
    bool m_offline;
};

} // namespace tarvel
