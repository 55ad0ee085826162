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

// Abandons the reply as soon as its body goes past bound bytes: when its
// Content-Length announces more, or when more has arrived. The reply is
// aborted there and then (its connection is closed, not read to its end), so
// it finishes as failed. Watches the reply's signals, so it acts as the bytes
// arrive; the reply must not be read before it finishes.
void abandonPastBound(QNetworkReply &reply, qint64 bound);

// The body of a finished reply that brought it whole with a 2xx status (an
// empty body included); nothing otherwise. Nothing is read from a reply that
// failed: an aborted one is already closed.
std::optional<QByteArray> completeSuccessBody(QNetworkReply &reply);

// The body of a finished reply as a file: brought whole (completeSuccessBody)
// with status 200 or 203 (the same body passed on by a proxy), in no content
// encoding but identity, not empty and not a markup page. Nothing otherwise:
// a 206 to a request that asked no range holds only some of the file, an
// encoded body is not the file's bytes, a page is an error page.
std::optional<QByteArray> completeFileBody(QNetworkReply &reply);

// A Content-Encoding value that leaves the body as it is: none, or
// "identity" (letter case and surrounding blanks aside).
bool isIdentityEncoding(const QByteArray &contentEncoding);

// A path segment "." or ".." (also percent-encoded) in the URL's path. The
// HTTP client folds such segments away, so the request would name another
// folder than the one the URL was built for.
bool hasDotSegment(const QString &url);

// An answer that is a markup page: its Content-Type's media type is
// text/html or application/xhtml+xml, whatever the body holds; or the body's
// first character, after an optional byte-order mark (UTF-8, or UTF-16 in
// either byte order, whose characters are then two-byte units) and blanks,
// is "<" ("<!DOCTYPE html", "<html", an XML prolog, a comment, "<head>",
// "<script>", "<meta>" ...). None of the files the program fetches (.gpi,
// .ov2, .bmp, .ogg, .jpg, .csv) starts so or is served so.
bool looksLikeMarkupPage(const QByteArray &body, const QByteArray &contentType = QByteArray());

} // namespace tarvel
