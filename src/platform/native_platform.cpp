/*
 * Assembles the real-machine services into the Platform bundle that the windows use. Parts owns
 * the service objects by value or unique_ptr, while m_platform holds plain pointers into it.
 * Copies returned by platform() share those pointers, so the NativePlatform must outlive every
 * user of a copy.
 */
#include "platform/native_platform.h"

#include "platform/clock.h"
#include "platform/desktop_shell.h"
#include "platform/filesystem_drives.h"
#include "platform/http_browser_view.h"
#include "platform/http_transfer.h"
#include "platform/machine_drives.h"
#include "platform/native_desktop.h"
#include "platform/qt_message_boxes.h"

#include <QNetworkAccessManager>

namespace tarvel {

// Members are built in declaration order, whatever the initialiser list says: network and
// transferClock must stay above transfer, and network above browsers, because their constructors
// receive them.
struct NativePlatform::Parts {
    explicit Parts(bool offline)
        : transfer(network, transferClock), browsers(network), desktop(offline)
    {
    }

    QNetworkAccessManager network;
    SystemClock clock;
    MonotonicClock transferClock;   // the transfer's bounds do not follow the wall clock
    std::unique_ptr<FileSystemDrives> drives;
    HttpTransfer transfer;
    HttpBrowserViewFactory browsers;
    QtMessageBoxes messages;
    DesktopShell shell;
    NativeDesktop desktop;
};

NativePlatform::NativePlatform(QString urlServeur, const QList<DriveEntry> *driveTable, bool offline)
    : m_parts(std::make_unique<Parts>(offline))
{
    if (driveTable)
        m_parts->drives = std::make_unique<FileSystemDrives>(*driveTable);
    else
        m_parts->drives = std::make_unique<MachineDrives>();
    m_platform.urlServeur = std::move(urlServeur);
    m_platform.clock = &m_parts->clock;
    m_platform.drives = m_parts->drives.get();
    m_platform.transfer = &m_parts->transfer;
    m_platform.browsers = &m_parts->browsers;
    m_platform.messages = &m_parts->messages;
    m_platform.shell = &m_parts->shell;
    m_platform.desktop = &m_parts->desktop;
}

// Defined here, where Parts is complete; unique_ptr could not delete it from the header.
NativePlatform::~NativePlatform() = default;

} // namespace tarvel
