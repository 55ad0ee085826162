/*
 * Builds the program's HTTP requests and judges what comes back. programRequest() and
 * completeSuccessBody() frame a transfer: the request asks for an unencoded body so that the
 * announced length can be compared with the bytes received. The other two functions are
 * independent checks on a URL's text and on a body's first bytes.
 */
#include "platform/http_request.h"

#include <QNetworkReply>
#include <QUrl>

namespace tarvel {

QNetworkRequest programRequest(const QString &url, int timeoutMs)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    QNetworkRequest request;
    // An https URL is refused here too; callers recognise a refusal by the request's empty URL.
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

std::optional<QByteArray> completeSuccessBody(QNetworkReply &reply)
{
    if (reply.error() != QNetworkReply::NoError || !reply.isOpen())
        return std::nullopt;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return std::nullopt;
    QByteArray body = reply.readAll();
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    // A body cut short differs from its announced length and is refused; without that header the
    // body is taken as it came.
    if (length.isValid() && length.toLongLong() != body.size())
        return std::nullopt;
    return body;
}

bool hasDotSegment(const QString &url)
{
    QString path = url;
    const int scheme = path.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const int pathStart = path.indexOf(QLatin1Char('/'), scheme + 3);
        path = pathStart < 0 ? QString() : path.mid(pathStart);
    }
    for (const QChar ends : {QLatin1Char('?'), QLatin1Char('#')}) {
        const int end = path.indexOf(ends);
        if (end >= 0)
            path.truncate(end);
    }
    for (QString segment : path.split(QLatin1Char('/'))) {
        // Makes "%2E%2e" and ".%2e" compare equal to "..".
        segment.replace(QLatin1String("%2e"), QLatin1String("."), Qt::CaseInsensitive);
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return true;
    }
    return false;
}

bool looksLikeMarkupPage(const QByteArray &body)
{
    QByteArrayView rest(body);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    while (!rest.isEmpty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r'
                               || rest.front() == '\n' || rest.front() == '\f' || rest.front() == '\v'))
        rest = rest.sliced(1);
    return rest.startsWith('<');
}

} // namespace tarvel
