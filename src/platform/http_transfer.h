#pragma once

#include "platform/transfer.h"

class QNetworkAccessManager;

namespace tarvel {

inline constexpr int kTransferTimeoutMs = 60000;

// Puts the system's proxy settings in force for every request of the program.
void useSystemProxySettings();

// The transfer control over Qt's HTTP client: one shared access manager (so
// connections are kept alive), the system proxy, an inactivity time-out, no
// content encoding (so the announced length can be checked), redirects not
// followed. Waits on the event loop while the reply is busy.
class HttpTransfer : public Transfer {
public:
    explicit HttpTransfer(QNetworkAccessManager &network, int timeoutMs = kTransferTimeoutMs);
    QByteArray fetch(const QString &url) override;

private:
    QNetworkAccessManager &m_network;
    int m_timeoutMs;
};

} // namespace tarvel
