#pragma once

#include "platform/browser_view.h"

#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace tarvel {

// A page that brings no byte for this long is given up (no document).
inline constexpr int kBrowserTimeoutMs = 60000;

// The most bytes a page may hold (1 MiB), far above any real answer.
inline constexpr qint64 kPageBound = 1024 * 1024;

// A browser view over Qt's HTTP client: the answer of a navigation is taken as
// bare text and rendered as the view's document. A page past pageBound bytes
// (or announced past it) is abandoned as it arrives: no document.
class HttpBrowserView : public BrowserView {
    Q_OBJECT
public:
    HttpBrowserView(QNetworkAccessManager &network, int timeoutMs = kBrowserTimeoutMs,
                    qint64 pageBound = kPageBound);
    ~HttpBrowserView() override;

    void navigate(const QString &url) override;
    bool documentHasChildNodes() const override { return m_hasDocument; }
    QString firstChildInnerHtml() const override { return m_markup; }

    // The most bytes a page may hold; exactly this many are kept.
    qint64 pageBound() const { return m_pageBound; }

private:
    void onFinished(QNetworkReply *reply);

    QNetworkAccessManager &m_network;
    int m_timeoutMs;
    qint64 m_pageBound;
    QPointer<QNetworkReply> m_pending;
    bool m_hasDocument = false;
    QString m_markup;
};

class HttpBrowserViewFactory : public BrowserViewFactory {
public:
    explicit HttpBrowserViewFactory(QNetworkAccessManager &network, int timeoutMs = kBrowserTimeoutMs,
                                    qint64 pageBound = kPageBound)
        : m_network(network), m_timeoutMs(timeoutMs), m_pageBound(pageBound) {}
    std::unique_ptr<BrowserView> createBrowserView() override;

private:
    QNetworkAccessManager &m_network;
    int m_timeoutMs;
    qint64 m_pageBound;
};

// Decodes an answer's bytes as text: the charset the server names, else UTF-8
// when the bytes are valid UTF-8, else Windows-1252.
QString decodeAnswerText(const QByteArray &body, const QByteArray &contentType);

} // namespace tarvel
