#include "platform/http_transfer.h"

#include "platform/events.h"
#include "platform/http_request.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>

#include <memory>

namespace tarvel {

void useSystemProxySettings()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

HttpTransfer::HttpTransfer(QNetworkAccessManager &network, int timeoutMs)
    : m_network(network), m_timeoutMs(timeoutMs)
{
    useSystemProxySettings();
}

QByteArray HttpTransfer::fetch(const QString &url)
{
    const QNetworkRequest request = programRequest(url, m_timeoutMs);
    if (request.url().isEmpty())
        return QByteArray();
    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    while (!reply->isFinished())
        waitForEvents();
    QByteArray body = reply->readAll();
    if (!replyIsCompleteSuccess(*reply, body))
        return QByteArray();
    return body;
}

} // namespace tarvel
