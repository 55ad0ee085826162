#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <optional>

class QNetworkReply;

namespace tarvel {

// The request the program sends for a URL built as text: blanks and other
// characters an HTTP request line cannot carry travel percent-encoded.
// An invalid or non-HTTP URL gives a request with an empty URL. timeoutMs:
// Qt's inactivity time-out, none when 0.
QNetworkRequest programRequest(const QString &url, int timeoutMs);

// The body of a finished reply that brought it whole with a 2xx status (an
// empty body included); nothing otherwise. Nothing is read from a reply that
// failed: an aborted one is already closed.
std::optional<QByteArray> completeSuccessBody(QNetworkReply &reply);

// A path segment "." or ".." (also percent-encoded) in the URL's path. The
// HTTP client folds such segments away, so the request would name another
// folder than the one the URL was built for.
bool hasDotSegment(const QString &url);

// Bytes whose first byte, after an optional UTF-8 byte-order mark and blanks,
// is "<": a markup page ("<!DOCTYPE html", "<html", an XML prolog, a comment,
// "<head>", "<script>", "<meta>" ...). None of the files the program fetches
// (.gpi, .ov2, .bmp, .ogg, .jpg, .csv) starts so.
bool looksLikeMarkupPage(const QByteArray &body);

} // namespace tarvel
