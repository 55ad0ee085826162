#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

class QNetworkReply;

namespace tarvel {

// The request the program sends for a URL built as text: blanks and other
// characters an HTTP request line cannot carry travel percent-encoded.
// An invalid or non-HTTP URL gives a request with an empty URL.
QNetworkRequest programRequest(const QString &url, int timeoutMs);

// Whether a finished reply brought a complete body with a 2xx status.
bool replyIsCompleteSuccess(QNetworkReply &reply, const QByteArray &body);

} // namespace tarvel
