/*
 * Loads a page over HTTP and holds its text as escaped markup for the view to hand out as its
 * document. navigate() keeps at most one request in flight and returns without waiting; when that
 * reply finishes, onFinished() decodes the body, wraps it, stores it and emits documentComplete().
 * A navigation that is refused or fails emits nothing and leaves the earlier document in place.
 */
#include "platform/http_browser_view.h"

#include "platform/character_entities.h"
#include "platform/http_request.h"
#include "platform/windows_1252.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

namespace tarvel {

QString renderBareText(const QString &text)
{
    // A character reference the server wrote stands for its character, as in a
    // browser; that character and every bare markup character are then escaped
    // as the markup escapes them. What is no known reference stays bare text.
    QString escaped = decodeCharacterEntities(text);
    // The ampersand must go first: replaced last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return QLatin1String("<HEAD></HEAD>\r\n<BODY>") + escaped + QLatin1String("</BODY>");
}

QString decodeAnswerText(const QByteArray &body, const QByteArray &contentType)
{
    // The lower-case copy serves only the search; its offsets hold in the original too. From
    // text/html; charset="utf-8"; x=1 the steps below leave utf-8.
    const int at = contentType.toLower().indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = contentType.mid(at + 8).trimmed();
        const int end = charset.indexOf(';');
        if (end >= 0)
            charset.truncate(end);
        charset.replace('"', "");
        QStringDecoder named(charset.constData());
        // A name Qt has no decoder for falls through to the guesses below.
        if (named.isValid())
            return named.decode(body);
    }
    // hasError() tells of the decoding already done, so decode() has to run first.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8.decode(body);
    if (!utf8.hasError())
        return asUtf8;
    // The data server's own code page.
    return fromWindows1252(body);
}

HttpBrowserView::HttpBrowserView(QNetworkAccessManager &network, int timeoutMs, qint64 pageBound)
    : m_network(network), m_timeoutMs(timeoutMs), m_pageBound(pageBound)
{
}

HttpBrowserView::~HttpBrowserView()
{
    if (m_pending) {
        // abort() emits finished() at once, so the signal is cut first; otherwise onFinished()
        // would run on a view being destroyed.
        m_pending->disconnect(this);
        m_pending->abort();
        m_pending->deleteLater();
    }
}

void HttpBrowserView::navigate(const QString &url)
{
    // The page still loading is dropped even when the new URL is then refused.
    if (m_pending) {
        QNetworkReply *old = m_pending;
        m_pending = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    QNetworkRequest request = programRequest(url, m_timeoutMs);
    if (request.url().isEmpty())
        return;
    // Replaces the manual policy set by programRequest(), so redirects within the same scheme,
    // host and port are followed here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply *reply = m_network.get(request);
    m_pending = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    // A page past the bound fails as it arrives: no document.
    abandonPastBound(*reply, m_pageBound);
}

void HttpBrowserView::onFinished(QNetworkReply *reply)
{
    if (reply != m_pending)
        return;
    // Cleared before documentComplete() goes out, so a slot that navigates again does not abort
    // this finished reply.
    m_pending = nullptr;
    reply->deleteLater();
    const std::optional<QByteArray> body = completeSuccessBody(*reply);
    if (!body)
        return;
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    m_markup = renderBareText(decodeAnswerText(*body, contentType));
    m_hasDocument = true;
    emit documentComplete();
}

std::unique_ptr<BrowserView> HttpBrowserViewFactory::createBrowserView()
{
    return std::make_unique<HttpBrowserView>(m_network, m_timeoutMs, m_pageBound);
}

} // namespace tarvel
