#include "platform/http_request.h"

#include <QNetworkReply>
#include <QUrl>

namespace tarvel {

QNetworkRequest programRequest(const QString &url, int timeoutMs)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    QNetworkRequest request;
    if (!parsed.isValid() || parsed.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        || parsed.host().isEmpty())
        return request;
    request.setUrl(parsed);
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    return request;
}

bool replyIsCompleteSuccess(QNetworkReply &reply, const QByteArray &body)
{
    if (reply.error() != QNetworkReply::NoError)
        return false;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() != body.size())
        return false;
    return true;
}

} // namespace tarvel
