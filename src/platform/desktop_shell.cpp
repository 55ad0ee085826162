/*
 * Hands pages and commands over to the desktop without reporting whether they opened or started.
 */
#include "platform/desktop_shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace tarvel {

void DesktopShell::openUrl(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

void DesktopShell::startCommand(const QString &commandLine)
{
    // Splitting happens at spaces outside double quotes, so a program path containing spaces must
    // be quoted.
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty())
        return;
    const QString program = arguments.takeFirst();
    QProcess::startDetached(program, arguments);
}

} // namespace tarvel
