#pragma once

#include "platform/transfer.h"

class QNetworkAccessManager;

namespace tarvel {

class Clock;

// Puts the system's proxy settings in force for every request of the program.
void useSystemProxySettings();

// The transfer control over Qt's HTTP client: one shared access manager (so
// connections are kept alive), the system proxy, no content encoding (so the
// announced length can be checked), redirects not followed. Waits on the
// clock's event loop while the reply is busy, and gives a reply up when it
// goes too slow (TransferPace), measured in milliseconds of that clock, at the
// very millisecond it does.
class HttpTransfer : public Transfer {
public:
    HttpTransfer(QNetworkAccessManager &network, Clock &clock);
    QByteArray fetch(const QString &url, const GiveUp &giveUp = GiveUp()) override;

private:
    QNetworkAccessManager &m_network;
    Clock &m_clock;
};

} // namespace tarvel
