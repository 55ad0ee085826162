#pragma once

#include "platform/transfer.h"

#include <QtGlobal>

class QNetworkAccessManager;

namespace tarvel {

class MillisecondClock;

// The most bytes a file's body may hold (256 MiB), far above any real file.
inline constexpr qint64 kFileBodyBound = 256 * 1024 * 1024;

// Puts the system's proxy settings in force for every request of the program.
void useSystemProxySettings();

// The transfer control over Qt's HTTP client: one shared access manager (so
// connections are kept alive), the system proxy, no content encoding (so the
// announced length can be checked), redirects not followed. Waits on the
// clock's event loop while the reply is busy, and gives a reply up when it
// goes too slow (TransferPace), measured in milliseconds of that clock: the
// wait asks to be woken at the millisecond the pace gives the reply up, and
// the system's timer may wake it slightly later. A body past the bound (or
// announced past it) is abandoned as it arrives: no bytes.
class HttpTransfer : public Transfer {
public:
    HttpTransfer(QNetworkAccessManager &network, MillisecondClock &clock);
    QByteArray fetch(const QString &url, const GiveUp &giveUp = GiveUp()) override;

    // The most bytes a body may hold; exactly this many are kept.
    qint64 bodyBound() const { return m_bodyBound; }
    void setBodyBound(qint64 bytes) { m_bodyBound = bytes; }

private:
    QNetworkAccessManager &m_network;
    MillisecondClock &m_clock;
    qint64 m_bodyBound = kFileBodyBound;
};

} // namespace tarvel
