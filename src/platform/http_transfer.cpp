#include "platform/http_transfer.h"

#include "platform/clock.h"
#include "platform/http_request.h"
#include "platform/transfer_pace.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>

#include <memory>

namespace tarvel {

void useSystemProxySettings()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

HttpTransfer::HttpTransfer(QNetworkAccessManager &network, MillisecondClock &clock)
    : m_network(network), m_clock(clock)
{
    useSystemProxySettings();
}

QByteArray HttpTransfer::fetch(const QString &url, const GiveUp &giveUp)
{
    const auto givenUp = [&giveUp] { return giveUp && giveUp(); };
    if (givenUp() || hasDotSegment(url))
        return QByteArray();
    // No time-out of Qt's own: the pace below bounds the transfer.
    const QNetworkRequest request = programRequest(url, 0);
    if (request.url().isEmpty())
        return QByteArray();

    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    // A body past the bound fails the reply as it arrives (aborted: no bytes).
    abandonPastBound(*reply, m_bodyBound);
    TransferPace pace(m_clock.currentMillisecond());
    while (!reply->isFinished()) {
        // Wakes for the reply's progress, a stop, or the moment the pace
        // gives the reply up if nothing more arrives.
        m_clock.waitForEventsOrMillisecond(pace.givesUpAt());
        if (reply->isFinished())
            break;
        // Nothing is read before the end, so what is available is what came.
        if (givenUp() || pace.tooSlow(m_clock.currentMillisecond(), reply->bytesAvailable())) {
            reply->abort();
            return QByteArray();
        }
    }
    if (givenUp())
        return QByteArray();
    // A markup page is an error page (a captive portal), never a file.
    return completeFileBody(*reply).value_or(QByteArray());
}

} // namespace tarvel
