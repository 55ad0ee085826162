#pragma once

#include "platform/browser_view.h"

#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace tarvel {

// A page that brings no byte for this long is given up (no document).
inline constexpr int kBrowserTimeoutMs = 60000;

// A browser view over Qt's HTTP client: the answer of a navigation is taken as
// bare text and rendered as the view's document.
class HttpBrowserView : public BrowserView {
    Q_OBJECT
public:
    HttpBrowserView(QNetworkAccessManager &network, int timeoutMs = kBrowserTimeoutMs);
    ~HttpBrowserView() override;

    void navigate(const QString &url) override;
    bool documentHasChildNodes() const override { return m_hasDocument; }
    QString firstChildInnerHtml() const override { return m_markup; }

private:
    void onFinished(QNetworkReply *reply);

    QNetworkAccessManager &m_network;
    int m_timeoutMs;
    QPointer<QNetworkReply> m_pending;
    bool m_hasDocument = false;
    QString m_markup;
};

class HttpBrowserViewFactory : public BrowserViewFactory {
public:
    explicit HttpBrowserViewFactory(QNetworkAccessManager &network, int timeoutMs = kBrowserTimeoutMs)
        : m_network(network), m_timeoutMs(timeoutMs) {}
    std::unique_ptr<BrowserView> createBrowserView() override;

private:
    QNetworkAccessManager &m_network;
    int m_timeoutMs;
};

// Decodes an answer's bytes as text: the charset the server names, else UTF-8
// when the bytes are valid UTF-8, else Windows-1252.
QString decodeAnswerText(const QByteArray &body, const QByteArray &contentType);

} // namespace tarvel
