/*
 * Turns URL text into plain HTTP requests and decides whether a reply's body may be used.
 * programRequest() comes before the send, abandonPastBound() right after it, and
 * completeSuccessBody() or the stricter completeFileBody() once the reply has finished. No state
 * is kept between calls, and a refusal shows as an empty URL or an empty optional.
 */
#include "platform/http_request.h"

#include <QNetworkReply>
#include <QUrl>

namespace tarvel {

QNetworkRequest programRequest(const QString &url, int timeoutMs)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    QNetworkRequest request;
    // The scheme has to be http itself, so an https URL is refused, as is text without a host.
    if (!parsed.isValid() || parsed.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        || parsed.host().isEmpty())
        return request;
    request.setUrl(parsed);
    // Without this header Qt asks for compression and unpacks the body itself, and the size could
    // no longer be checked against Content-Length.
    request.setRawHeader("Accept-Encoding", "identity");
    // A redirect then finishes with its own 3xx status, which completeSuccessBody() refuses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    return request;
}

void abandonPastBound(QNetworkReply &reply, qint64 bound)
{
    QNetworkReply *watched = &reply;
    // The check outlives this call, so it captures the pointer and the bound by value.
    const auto check = [watched, bound] {
        if (!watched->isRunning())
            return;
        // With a bound of 10, a tenth byte passes and an eleventh aborts. The read buffer has to
        // hold that one byte more, or the second test could never come true.
        const QVariant announced = watched->header(QNetworkRequest::ContentLengthHeader);
        // Nothing is read before the end, so what is available is what came.
        if ((announced.isValid() && announced.toLongLong() > bound) || watched->bytesAvailable() > bound)
            watched->abort();
    };
    // The client reads no further ahead than a byte past the bound.
    watched->setReadBufferSize(bound + 1);
    // The headers alone can end an oversized reply; readyRead catches a body that announced no
    // length.
    QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, check);
    QObject::connect(watched, &QIODevice::readyRead, watched, check);
}

namespace {

int httpStatus(const QNetworkReply &reply)
{
    // A reply without a status gives 0, which the callers' range tests refuse.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The media type of a Content-Type value, in lower case: "text/html" for
// "Text/HTML; charset=utf-8".
QByteArray mediaType(const QByteArray &contentType)
{
    const qsizetype parameters = contentType.indexOf(';');
    return (parameters < 0 ? contentType : contentType.left(parameters)).trimmed().toLower();
}

bool isBlank(char16_t unit)
{
    return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n' || unit == '\f' || unit == '\v';
}

} // namespace

std::optional<QByteArray> completeSuccessBody(QNetworkReply &reply)
{
    if (reply.error() != QNetworkReply::NoError || !reply.isOpen())
        return std::nullopt;
    const int status = httpStatus(reply);
    if (status < 200 || status > 299)
        return std::nullopt;
    QByteArray body = reply.readAll();
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    // An announced 100 bytes with 60 received is refused; a reply that announces no length passes
    // on the tests above.
    if (length.isValid() && length.toLongLong() != body.size())
        return std::nullopt;
    return body;
}

std::optional<QByteArray> completeFileBody(QNetworkReply &reply)
{
    const int status = httpStatus(reply);
    if ((status != 200 && status != 203) || !isIdentityEncoding(reply.rawHeader("Content-Encoding")))
        return std::nullopt;
    std::optional<QByteArray> body = completeSuccessBody(reply);
    if (!body || body->isEmpty() || looksLikeMarkupPage(*body, reply.rawHeader("Content-Type")))
        return std::nullopt;
    return body;
}

bool isIdentityEncoding(const QByteArray &contentEncoding)
{
    const QByteArray coding = contentEncoding.trimmed();
    return coding.isEmpty() || coding.compare("identity", Qt::CaseInsensitive) == 0;
}

bool hasDotSegment(const QString &url)
{
    QString path = url;
    const int scheme = path.indexOf(QLatin1String("://"));
    if (scheme >= 0) {
        const int pathStart = path.indexOf(QLatin1Char('/'), scheme + 3);
        path = pathStart < 0 ? QString() : path.mid(pathStart);
    }
    // Dots in a query or fragment do not count: "/a?x=/../b" is cut to "/a".
    for (const QChar ends : {QLatin1Char('?'), QLatin1Char('#')}) {
        const int end = path.indexOf(ends);
        if (end >= 0)
            path.truncate(end);
    }
    for (QString segment : path.split(QLatin1Char('/'))) {
        segment.replace(QLatin1String("%2e"), QLatin1String("."), Qt::CaseInsensitive);
        // Whole segments are compared, so names such as "a..b" or "..." pass.
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            return true;
    }
    return false;
}

bool looksLikeMarkupPage(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray type = mediaType(contentType);
    if (type == "text/html" || type == "application/xhtml+xml")
        return true;
    // The body's code units: bytes, or after a UTF-16 byte-order mark
    // two-byte units in the order it gives.
    qsizetype at = 0;
    qsizetype unitSize = 1;
    bool bigEndian = false;
    if (body.startsWith("\xEF\xBB\xBF")) {
        at = 3;
    } else if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        at = 2;
        unitSize = 2;
        bigEndian = body.startsWith("\xFE\xFF");
    }
    // The bound keeps both bytes of a unit inside the body; an odd last byte after a UTF-16 mark
    // is ignored.
    for (; at + unitSize <= body.size(); at += unitSize) {
        const uchar first = uchar(body.at(at));
        const uchar second = unitSize == 2 ? uchar(body.at(at + 1)) : 0;
        // The bytes FF FE 3C 00 start at 2 with first 0x3C and second 0x00, giving 0x003C, which
        // is "<".
        const char16_t unit = unitSize == 1 ? first
                              : bigEndian   ? char16_t(first << 8 | second)
                                            : char16_t(second << 8 | first);
        if (!isBlank(unit))
            return unit == '<';
    }
    // An empty or wholly blank body ends here.
    return false;
}

} // namespace tarvel
