// The transfer control and the browser view against a real loopback server.

#include "platform/http_browser_view.h"
#include "platform/http_transfer.h"
#include "platform/windows_1252.h"
#include "support/event_wait.h"
#include "support/fixture_server.h"
#include "support/manual_clock.h"
#include "platform/http_request.h"
#include "platform/transfer_pace.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QtTest>

#include <algorithm>
#include <optional>

using namespace tarvel;
using test::FixtureAnswer;
using test::FixtureServer;
using test::ManualClock;

namespace {
// Exercises HttpTransfer, whose fetch returns a file's bytes or nothing, and HttpBrowserView,
// which signals a finished page, over real sockets against FixtureServer; the rules beneath them
// (markup, encodings, dot segments, pace, text decoding) are also tested directly. fetch blocks
// until it has an outcome, so events during it are driven from the server's request observer,
// which must be installed before the call. TimedTransfer puts the time bounds on a clock that
// observers move by hand, so minutes of waiting pass at once. Since an empty result stands for any
// failure, several tests also check the recorded requests, the clock or the connection.
constexpr int kShortTimeoutMs = 1000;

// The bound on a body that the bound tests set: a few KB.
constexpr qint64 kSmallBound = 4096;

// Who reads an answer: the transfer (a file) or a browser view (a page).
enum class Reader { File, Page };

// What becomes of an answer read under a bound.
enum class Outcome {
    // The three abandoned outcomes look alike to the reader, which gets nothing. They differ in
    // how early the reader must let go, and the test tells that from the server's side.
    Kept,                 // whole
    Abandoned,            // no bytes, no document
    AbandonedBeforeBody,  // so, on the announced length: the body held back never goes out
    AbandonedMidStream,   // so, and the connection is closed long before the stream's end
};

// For answers sent in the ordinary way, where only the status, the content type or a header is
// under test.
FixtureAnswer answerOf(int status, const QByteArray &body, const QByteArray &contentType,
                       const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    FixtureAnswer answer{status, body, FixtureAnswer::Mode::Normal, contentType};
    answer.headers = headers;
    return answer;
}

// The body goes out repeats times, so the whole answer is body.repeated(repeats), which is what
// the tests compare with. The neutral content type leaves the way the body is sent as the only
// thing under test.
FixtureAnswer modeOf(FixtureAnswer::Mode mode, const QByteArray &body, int repeats = 1)
{
    FixtureAnswer answer{200, body, mode, "application/octet-stream"};
    answer.repeats = repeats;
    return answer;
}

// Text as UTF-16 bytes behind a byte-order mark, in either byte order.
QByteArray utf16(const QString &text, bool bigEndian)
{
    // The mark is U+FEFF written in the chosen byte order: FE FF with the high byte first, FF FE
    // with the low byte first.
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        // Each UTF-16 unit becomes two bytes: "<" (U+003C) is 3C 00 in little-endian order and 00
        // 3C in big-endian order.
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// The text between the head and the tail of a bare-text rendering.
QString renderedText(const QString &markup)
{
    // Cuts by length without looking at what it removes; bareTextRendersWithHeadAndTail is where
    // the wording of both ends is checked. The head is 21 characters and the tail 7, so a page
    // showing "ok" is 30 characters long and the cut is mid(21, 2).
    return markup.mid(kBareTextHeadLength, markup.size() - kBareTextHeadLength - kBareTextTailLength);
}

// Callers wrap this in QVERIFY, so a condition that does not come true ends the test at that
// point.
bool waitFor(const std::function<bool()> &condition)
{
    return test::runEventsUntil(condition);
}

// (elapsed millisecond, bytes received so far) as a transfer reads them.
using Readings = QList<QPair<int, int>>;

// A transfer over Qt's client whose time bounds run on a clock the test moves.
struct TimedTransfer {
    // The order of these members matters. The transfer takes references to the network manager and
    // the clock, so both are declared before it: they are built first and destroyed after it.
    QNetworkAccessManager network;
    ManualClock clock;
    HttpTransfer transfer{network, clock};
    // Read once the clock exists; tests compare elapsed time, so they do not depend on the clock's
    // starting value.
    qint64 startMs = clock.currentMillisecond();
    qint64 elapsedMs() const { return clock.currentMillisecond() - startMs; }
};

// Lets a paced body out chunk by chunk, in step with the transfer's clock:
// each whole chunk the client has received moves the clock on by seconds,
// then the next chunk goes out. The first goes out once the request arrives.
void paceBody(FixtureServer &server, TimedTransfer &timed, int chunkSize, int seconds)
{
    // Must be installed before fetch is called, because fetch returns only when the transfer is
    // over. The timed object and the server are captured by reference and have to outlive the
    // fetch.
    server.setRequestObserver([&server, &timed, chunkSize, seconds](const QString &) {
        // The transfer does not hand out its reply, but Qt makes each reply a child of its access
        // manager, so it can be found there; the last child is the latest request.
        const QList<QNetworkReply *> replies = timed.network.findChildren<QNetworkReply *>();
        QVERIFY(!replies.isEmpty());
        QNetworkReply *reply = replies.last();
        // Shared, because the count has to outlive this observer call and keep its value from one
        // readyRead to the next.
        auto counted = std::make_shared<qint64>(0);
        // The reply is also the context object, so the connection goes away with it and the
        // handler can't run on a deleted reply.
        QObject::connect(reply, &QIODevice::readyRead, reply,
                         [&server, &timed, chunkSize, seconds, counted, reply] {
                             // The transfer reads nothing before the end.
                             while (reply->bytesAvailable() >= *counted + chunkSize) {
                                 *counted += chunkSize;
                                 // One readyRead may report part of a chunk or several at once, so
                                 // the loop counts whole chunks. With chunks of 350 bytes, 700
                                 // available and 350 counted make one turn: the clock moves on by
                                 // one interval and one more chunk goes out.
                                 timed.clock.advance(seconds);
                                 server.releaseChunks(1);
                             }
                         });
        // Starts the chain: without a first chunk no readyRead would come, and neither the clock
        // nor the body would move.
        server.releaseChunks(1);
    });
}

// A pace whose kept readings the test may count.
class CountedPace : public TransferPace {
public:
    using TransferPace::TransferPace;
    using TransferPace::readingsKept;
};
} // namespace

// QFETCH and addColumn carry these types through QVariant, which needs them known to Qt's type
// system. The macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(FixtureAnswer)
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Outcome)

class NetworkTest : public QObject {
    Q_OBJECT
private slots:
    void wholeBodyArrives_data()
    {
        QTest::addColumn<FixtureAnswer>("answer");
        // Multiplying by 7, an odd number, runs through all 256 byte values before repeating, so a
        // body treated as text anywhere on the way would come back changed. The first byte is 0,
        // so the body does not open like markup.
        QByteArray binary(300 * 1024, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 7);
        const QByteArray list = "2.35,48.85,\"Aire de Saint-Arnoult\"\r\n1.44,43.60,\"Relais\"\r\n";
        using Mode = FixtureAnswer::Mode;
        // A binary body labelled as text is still a file: text/plain alone is no ground for
        // refusal.
        QTest::newRow("300 KB binary") << answerOf(200, binary, "text/plain");
        QTest::newRow("octet-stream") << answerOf(200, binary, "application/octet-stream");
        // The same body passed on by a proxy.
        QTest::newRow("203") << answerOf(203, binary, "application/octet-stream");
        // A .csv list is text.
        QTest::newRow("text/csv") << answerOf(200, list, "text/csv");
        QTest::newRow("text/csv with a charset") << answerOf(200, list, "text/csv; charset=windows-1252");
        QTest::newRow("text/plain list") << answerOf(200, list, "text/plain");
        // Identity names the absence of any encoding, so the header changes nothing about the
        // bytes.
        QTest::newRow("Content-Encoding: identity")
            << answerOf(200, binary, "application/octet-stream", {{"Content-Encoding", "identity"}});
        QTest::newRow("Content-Encoding: IDENTITY, blanks around")
            << answerOf(200, binary, "application/octet-stream", {{"Content-Encoding", "  IDENTITY "}});
        // No length: a clean close or the last chunk ends the body whole.
        QTest::newRow("no length, clean close") << modeOf(Mode::UntilClose, binary);
        // Three chunks of 64 KB, 192 KB in all; the expected value is built with the same repeat
        // count.
        QTest::newRow("chunked") << modeOf(Mode::Chunked, binary.left(64 * 1024), 3);
    }
    void wholeBodyArrives()
    {
        QFETCH(FixtureAnswer, answer);
        FixtureServer server;
        server.setAnswer(QStringLiteral("data/pw/Tarvel-Station.gpi"), answer);
        TimedTransfer timed;
        QCOMPARE(timed.transfer.fetch(server.baseUrl() + QStringLiteral("data/pw/Tarvel-Station.gpi")),
                 answer.body.repeated(answer.repeats));
    }

    void failuresGiveNoBytes_data()
    {
        QTest::addColumn<FixtureAnswer>("answer");
        QTest::newRow("404") << FixtureAnswer{404, "<html>absent</html>", FixtureAnswer::Mode::Normal, "text/html"};
        QTest::newRow("500") << FixtureAnswer{500, "erreur", FixtureAnswer::Mode::Normal, "text/plain"};
        // The redirect is not followed: the request count below allows this one request and no
        // other.
        QTest::newRow("302 to a portal") << FixtureAnswer{302, "moved", FixtureAnswer::Mode::Normal, "text/plain"};
        // A successful but empty answer can't be told from a failure by the caller, since both
        // come back as an empty array.
        QTest::newRow("empty body") << FixtureAnswer{200, "", FixtureAnswer::Mode::Normal, "text/plain"};
        // Part of the body does arrive here, and it must be dropped: a truncated file may not pass
        // for a whole one.
        QTest::newRow("cut short") << FixtureAnswer{200, QByteArray(64 * 1024, 'p'), FixtureAnswer::Mode::CutShort, "application/octet-stream"};
        // An HTML page with a 2xx status is a captive portal's or a
        // misconfigured server's, never a POI file.
        QTest::newRow("200 HTML page") << FixtureAnswer{200, "<!DOCTYPE html><html><body>Wi-Fi</body></html>", FixtureAnswer::Mode::Normal, "text/html"};
        QTest::newRow("200 page opening with an XML prolog")
            << FixtureAnswer{200, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><body>Wi-Fi</body></html>",
                             FixtureAnswer::Mode::Normal, "application/xhtml+xml"};
        // Served as a page, whatever it holds.
        QTest::newRow("200 text/html holding plain text")
            << answerOf(200, "Erreur : fichier introuvable", "text/html");
        QTest::newRow("200 text/html with a charset, mixed case")
            << answerOf(200, "Erreur : fichier introuvable", "Text/HTML; charset=windows-1252");
        QTest::newRow("200 application/xhtml+xml holding plain text")
            << answerOf(200, "Erreur : fichier introuvable", "application/xhtml+xml");
        // A portal page in UTF-16, served under a file's type.
        const QString portal = QStringLiteral("<html><body>Portail Wi-Fi</body></html>");
        QTest::newRow("UTF-16 page, little-endian")
            << answerOf(200, utf16(portal, false), "application/octet-stream");
        // The line break before the page is made of two-byte units as well, so the check has to
        // skip blanks in the byte order the mark gives.
        QTest::newRow("UTF-16 page, big-endian")
            << answerOf(200, utf16(QStringLiteral("\r\n") + portal, true), "application/octet-stream");
        // The request asks for identity: encoded bytes are not the file's.
        const QByteArray gzipped = QByteArrayLiteral("\x1f\x8b\x08\0\0\0\0\0\0\x03\x0b\xf0\xf7\x04\0");
        QTest::newRow("gzip-encoded")
            << answerOf(200, gzipped, "application/octet-stream", {{"Content-Encoding", "gzip"}});
        QTest::newRow("deflate-encoded, upper case")
            << answerOf(200, gzipped, "application/octet-stream", {{"Content-Encoding", "DEFLATE"}});
        // Half a file, to a request that asked no range.
        QTest::newRow("206 partial content")
            << answerOf(206, QByteArray(32 * 1024, 'g'), "application/octet-stream",
                        {{"Content-Range", "bytes 0-32767/65536"}});
        // Success in general is not enough for a file: 200 and 203 pass in wholeBodyArrives, while
        // 201 and 206 are refused here.
        QTest::newRow("201 with a body") << answerOf(201, QByteArray(1024, 'g'), "application/octet-stream");
    }
    void failuresGiveNoBytes()
    {
        QFETCH(FixtureAnswer, answer);
        FixtureServer server;
        server.setAnswer(QStringLiteral("f.ov2"), answer);
        TimedTransfer timed;
        QVERIFY(timed.transfer.fetch(server.baseUrl() + QStringLiteral("f.ov2")).isEmpty());
        // Exactly one request: a failure is neither retried nor followed elsewhere.
        QCOMPARE(server.targets(), QStringList{QStringLiteral("/f.ov2")});
    }

    void markupPageIsTold_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("markup");
        // Told by the body (no content type given).
        const auto byBody = [](const char *name, const QByteArray &body, bool markup) {
            // The empty content type leaves the decision to the body alone.
            QTest::newRow(name) << body << QByteArray() << markup;
        };
        byBody("doctype", QByteArray("<!DOCTYPE html>\n<html>"), true);
        byBody("html element", QByteArray("<html><head>"), true);
        byBody("upper case", QByteArray("<HTML><HEAD>"), true);
        byBody("doctype, mixed case", QByteArray("<!doctype HTML public>"), true);
        byBody("leading blanks", QByteArray(" \r\n\t <html>"), true);
        byBody("byte-order mark and blanks", QByteArray("\xEF\xBB\xBF\r\n<!DOCTYPE html>"), true);
        // Only the first character after a byte-order mark and blanks decides. Here it is a digit,
        // so the tag further on does not count.
        byBody("POI list naming <html later", QByteArray("2.35,48.85,\"<html>\"\r\n"), false);
        byBody("binary icon", QByteArray("BM\x36\x04\0\0<html"), false);
        byBody("XML prolog", QByteArray("<?xml version=\"1.0\"?>\n<html lang=\"fr\">"), true);
        // Markup that is not HTML counts as well, since the rule looks for an opening "<" and not
        // for particular tags.
        byBody("other markup", QByteArray("<?xml version=\"1.0\"?><gpx>"), true);
        byBody("comment", QByteArray("<!-- portail -->\n<html>"), true);
        byBody("bare head", QByteArray("<head><title>Wi-Fi</title></head>"), true);
        byBody("script", QByteArray("\r\n<script>location.href='/login'</script>"), true);
        byBody("meta", QByteArray("\xEF\xBB\xBF<meta http-equiv=\"refresh\" content=\"0\">"), true);
        byBody("a lone <", QByteArray("<"), true);
        byBody("binary sound holding < later", QByteArrayLiteral("OggS\0\x02\0\0<\0<html>\x7f"), false);
        // NUL is not a blank, so it is the first character and ends the search. QByteArrayLiteral
        // keeps it; built from a plain character pointer, the array would be empty and the row
        // would test something else.
        byBody("NUL before <", QByteArrayLiteral("\0<html>"), false);
        byBody("blanks only", QByteArray("\xEF\xBB\xBF \r\n"), false);
        byBody("empty", QByteArray(), false);
        // UTF-16: the mark gives the byte order; blanks and "<" are two-byte units.
        byBody("UTF-16 little-endian page", utf16(QStringLiteral("<html>"), false), true);
        byBody("UTF-16 big-endian page", utf16(QStringLiteral("<!DOCTYPE html>"), true), true);
        byBody("UTF-16 little-endian, blanks first", utf16(QStringLiteral(" \r\n\t<head>"), false), true);
        byBody("UTF-16 big-endian, blanks first", utf16(QStringLiteral("\n <meta>"), true), true);
        byBody("UTF-16 little-endian text", utf16(QStringLiteral("POI <html>"), false), false);
        // Read in its byte order, the pair 00 3C is the unit U+3C00 and not "<", so a search for
        // the single byte 3C would judge this wrongly.
        byBody("UTF-16 little-endian, < as the high byte", QByteArrayLiteral("\xFF\xFE\0<"), false);
        byBody("UTF-16 big-endian, < as the low byte", QByteArrayLiteral("\xFE\xFF<\0"), false);
        // Half a unit after the mark is no character yet, and the check must not read past the end
        // to complete it.
        byBody("UTF-16 mark, < with no second byte", QByteArrayLiteral("\xFF\xFE<"), false);
        byBody("UTF-16 mark and blanks only", utf16(QStringLiteral(" \r\n"), true), false);
        // Told by the content type, whatever the body holds.
        QTest::newRow("text/html holding plain text")
            << QByteArray("Erreur : fichier introuvable") << QByteArray("text/html") << true;
        QTest::newRow("text/html, mixed case, blanks and a charset")
            << QByteArray("Erreur") << QByteArray(" Text/HTML ; charset=utf-8") << true;
        QTest::newRow("application/xhtml+xml holding plain text")
            << QByteArray("Wi-Fi") << QByteArray("APPLICATION/XHTML+XML") << true;
        // The type is decisive in this direction: even a body that looks like a POI file is
        // refused when it is served as a page.
        QTest::newRow("text/html holding a binary file")
            << QByteArrayLiteral("\x01\x1c\0\0\0POI") << QByteArray("text/html") << true;
        QTest::newRow("text/plain holding plain text")
            << QByteArray("Erreur : fichier introuvable") << QByteArray("text/plain") << false;
        QTest::newRow("text/csv list") << QByteArray("2.35,48.85,\"Aire\"\r\n") << QByteArray("text/csv") << false;
        // In the other direction the type clears nothing: a body that opens like a page is one
        // under text/plain too.
        QTest::newRow("text/plain holding a page") << QByteArray("<html>") << QByteArray("text/plain") << true;
        // The media type is compared whole, up to any semicolon; a prefix match would wrongly
        // catch this one.
        QTest::newRow("another type whose name begins with text/html")
            << QByteArray("x") << QByteArray("text/html-sandboxed") << false;
        // Parameters after the semicolon play no part in the decision.
        QTest::newRow("html only in a parameter")
            << QByteArray("x") << QByteArray("text/plain; profile=text/html") << false;
    }
    void markupPageIsTold()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QTEST(looksLikeMarkupPage(body, contentType), "markup");
    }

    void contentEncodingIsTold_data()
    {
        QTest::addColumn<QByteArray>("contentEncoding");
        QTest::addColumn<bool>("identity");
        // A header that was not sent reads as an empty value, which means the bytes are unencoded.
        QTest::newRow("none") << QByteArray() << true;
        QTest::newRow("identity") << QByteArray("identity") << true;
        QTest::newRow("mixed case, blanks around") << QByteArray(" \tIdentity  ") << true;
        QTest::newRow("gzip") << QByteArray("gzip") << false;
        QTest::newRow("gzip, upper case") << QByteArray("GZIP") << false;
        QTest::newRow("x-gzip") << QByteArray("x-gzip") << false;
        QTest::newRow("br") << QByteArray("br") << false;
        // The value is judged as a whole: a list that starts with identity still ends in gzip, so
        // the bytes are not the file's own.
        QTest::newRow("identity, then gzip") << QByteArray("identity, gzip") << false;
    }
    void contentEncodingIsTold()
    {
        QFETCH(QByteArray, contentEncoding);
        QTEST(isIdentityEncoding(contentEncoding), "identity");
    }

    void binaryBodyHoldingMarkupLaterArrivesWhole()
    {
        FixtureServer server;
        // The tag starts at the sixth byte, behind a byte 01 and NULs, and thousands of "<"
        // follow; a check that looked beyond the opening would throw this file away.
        QByteArray body = QByteArrayLiteral("\x01\x1c\0\0\0<html><body>");
        body.append(QByteArray(4096, '<'));
        server.setBody(QStringLiteral("data/pw/Tarvel-Station.ov2"), body);
        TimedTransfer timed;
        QCOMPARE(timed.transfer.fetch(server.baseUrl() + QStringLiteral("data/pw/Tarvel-Station.ov2")), body);
    }

    void dotSegmentsAreTold_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("dotSegment");
        QTest::newRow("account folder \".\"") << QStringLiteral("http://h/data/./Tarvel-Station.gpi") << true;
        QTest::newRow("account folder \"..\"") << QStringLiteral("http://h/data/../Tarvel-Station.gpi") << true;
        QTest::newRow("at the root") << QStringLiteral("http://h:8080/./Tarvel-Charge.csv") << true;
        // %2E is an encoded dot, in either letter case, so this segment is ".." once decoded and
        // must be told like the plain form.
        QTest::newRow("percent-encoded") << QStringLiteral("http://h/data/%2E%2e/x.ov2") << true;
        // A segment counts only when it is exactly one or two dots; dots within a longer name are
        // ordinary characters.
        QTest::newRow("dots inside a name") << QStringLiteral("http://h/data/a..b/.x/Tarvel-Station.gpi") << false;
        // Only the path is folded when a URL is resolved, so dots in the query are harmless data.
        QTest::newRow("dots in the query") << QStringLiteral("http://h/listing2.asp?login=..&password=.") << false;
        QTest::newRow("plain") << QStringLiteral("http://h/data/pw/ecran_accueil_320 .jpg") << false;
    }
    void dotSegmentsAreTold()
    {
        QFETCH(QString, url);
        QTEST(hasDotSegment(url), "dotSegment");
    }

    void dotSegmentSendsNoRequest()
    {
        FixtureServer server;
        // The server would answer any path with a good body, so a request that slipped out would
        // show both as bytes and as a recorded target. Folded, data/../x.gpi would ask for /x.gpi,
        // a different file from the one named.
        server.setFallback({200, "POI", FixtureAnswer::Mode::Normal, "text/plain"});
        TimedTransfer timed;
        for (const char *folder : {".", ".."})
            QVERIFY(timed.transfer.fetch(server.baseUrl() + QStringLiteral("data/%1/x.gpi").arg(folder)).isEmpty());
        QCOMPARE(server.targets(), QStringList());
    }

    void paceRule_data()
    {
        // Readings of (elapsed millisecond, bytes received so far), whether
        // the transfer is given up at the last one, and the elapsed
        // millisecond it is given up at if no byte arrives after it.
        QTest::addColumn<Readings>("readings");
        QTest::addColumn<bool>("givenUp");
        QTest::addColumn<int>("givesUpAt");
        using R = Readings;
        QTest::newRow("nothing for 59,999 ms") << R{{59'999, 0}} << false << 60'000;
        QTest::newRow("nothing for 60,000 ms") << R{{60'000, 0}} << true << 60'000;
        QTest::newRow("nothing, read often") << R{{0, 0}, {1, 0}, {30'000, 0}, {59'999, 0}, {60'000, 0}} << true << 60'000;
        // The rule is fewer than 1,024 bytes within the last 60 s. One byte short at the end of
        // the first window is enough to give up, however recently bytes came in.
        QTest::newRow("1023 bytes in the first 60 s") << R{{30'000, 1000}, {60'000, 1023}} << true << 60'000;
        // Just enough in the first minute. The 1,000 bytes read at 30 s drop out of the window at
        // 90 s and leave 24, so without further bytes that is the moment to give up.
        QTest::newRow("1024 bytes in the first 60 s") << R{{30'000, 1000}, {60'000, 1024}} << false << 90'000;
        QTest::newRow("1024 bytes, then stalled") << R{{30'000, 1000}, {60'000, 1024}, {89'999, 1024}} << false << 90'000;
        QTest::newRow("1024 bytes, then stalled 60 s") << R{{30'000, 1000}, {60'000, 1024}, {90'000, 1024}} << true << 90'000;
        QTest::newRow("a byte every 20 s") << R{{20'000, 1}, {40'000, 2}, {60'000, 3}} << true << 60'000;
        // Bytes already received earn no credit: half a million at 1 s keep the transfer alive
        // until 61 s and no longer.
        QTest::newRow("fast, then stalled a minute")
            << R{{1'000, 500000}, {60'000, 500000}, {61'000, 500000}} << true << 61'000;
        QTest::newRow("fast, then stalled 59,999 ms") << R{{1'000, 500000}, {60'999, 500000}} << false << 61'000;
        // At 120 s the last minute brought 2,400 - 1,200 = 1,200 bytes, which is enough. If
        // nothing follows, the window at 140 s starts from the 1,600 bytes read at 80 s and holds
        // only 800.
        QTest::newRow("steady 400 bytes every 20 s")
            << R{{20'000, 400}, {40'000, 800}, {60'000, 1200}, {80'000, 1600}, {100'000, 2000}, {120'000, 2400}}
            << false << 140'000;
        // At 90 s the window still holds 1,600 - 400 = 1,200 bytes, but at 120 s it holds 2,000 -
        // 1,200 = 800, so the transfer is given up although bytes are still coming.
        QTest::newRow("slowing down in the third minute")
            << R{{20'000, 400}, {40'000, 800}, {60'000, 1200}, {90'000, 1600}, {120'000, 2000}} << true << 120'000;
        // Elapsed time can't go backwards, so an earlier reading means the clock was changed. The
        // window starts afresh at -30 s and ends at 30 s; measured from the old readings it would
        // last far too long.
        QTest::newRow("clock set back starts the window again")
            << R{{50'000, 10}, {-30'000, 10}, {29'999, 10}} << false << 30'000;
        QTest::newRow("clock set back, window ends")
            << R{{50'000, 10}, {-30'000, 10}, {30'000, 10}} << true << 30'000;
        // The reading at 50 s brought nothing new, yet it tells the set back.
        QTest::newRow("clock set back after a reading with nothing new")
            << R{{50'000, 0}, {20'000, 0}, {79'999, 0}} << false << 80'000;
    }
    void paceRule()
    {
        QFETCH(Readings, readings);
        QFETCH(bool, givenUp);
        // Larger than 32 bits can hold, so a time narrowed to int anywhere in the pace would show
        // up here.
        constexpr qint64 start = 7'000'000'000;
        TransferPace pace(start);
        // Before any reading the bound is one full window after the start.
        QCOMPARE(pace.givesUpAt(), start + TransferPace::kWindowMs);
        bool last = false;
        for (int i = 0; i < readings.size(); ++i) {
            last = pace.tooSlow(start + readings.at(i).first, readings.at(i).second);
            // Every reading but the last must leave the transfer running, so a row also fails when
            // the pace gives up earlier than it says.
            if (i + 1 < readings.size())
                QVERIFY2(!last, "given up too early");
        }
        QCOMPARE(last, givenUp);
        // Back to elapsed time, which fits the table's int column.
        QTEST(int(pace.givesUpAt() - start), "givesUpAt");
    }

    void paceKeepsFewReadingsOfALongTransfer()
    {
        // A byte every millisecond for ten minutes: healthy all along.
        CountedPace pace(0);
        std::size_t mostKept = 0;
        for (qint64 ms = 1; ms <= 600'000; ++ms) {
            // Time and byte count are the same number here, so each millisecond brings one new
            // byte, the densest run of distinct readings for the smallest gain.
            QVERIFY(!pace.tooSlow(ms, ms));
            mostKept = std::max(mostKept, pace.readingsKept());
        }
        // Only readings within the last kMinBytes bytes can still decide when to give up, so older
        // ones may be dropped. The memory used is thus bounded by the byte threshold and not by
        // the length of the transfer.
        QVERIFY2(mostKept <= std::size_t(TransferPace::kMinBytes), qPrintable(QString::number(mostKept)));
        // With 600,000 bytes in, the deciding reading is the first with more than 600,000 - 1,024
        // = 598,976 bytes, taken at 598,977 ms. Adding the 60,000 ms window gives 658,977.
        QCOMPARE(pace.givesUpAt(), qint64(600'000 - 1023 + TransferPace::kWindowMs));
        // A stall for as long, read every millisecond, keeps no more.
        for (qint64 ms = 600'001; ms < pace.givesUpAt(); ++ms)
            QVERIFY(!pace.tooSlow(ms, 600'000));
        QVERIFY(pace.readingsKept() <= std::size_t(TransferPace::kMinBytes));
        QVERIFY(pace.tooSlow(pace.givesUpAt(), 600'000));
    }

    void stalledTransferIsGivenUpAtTheBound()
    {
        FixtureServer server;
        server.setAnswer(QStringLiteral("f.ov2"), {200, "never sent", FixtureAnswer::Mode::Stall, "text/plain"});
        // Nothing is read from the given-up reply (it is closed).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("not open")));
        // The body never comes, so nothing but the clock can end this fetch.
        TimedTransfer timed;
        bool runningAt59999 = false;
        qint64 wakeAt = 0;
        server.setRequestObserver([&](const QString &) {
            timed.clock.advanceMs(59'999);
            // Queued, so it runs only if control returns to the event loop while the fetch waits.
            // A fetch given up at 59,999 ms would return first and leave the flag false.
            QMetaObject::invokeMethod(qApp, [&] {
                runningAt59999 = true;   // still inside the fetch's wait
                // Taken before the last millisecond is added, so it is the wake-up the transfer
                // had asked for by itself and not a reaction to the clock reaching the bound.
                wakeAt = timed.clock.lastWakeMillisecond();
                timed.clock.advanceMs(1);
            }, Qt::QueuedConnection);
        });
        QVERIFY(timed.transfer.fetch(server.baseUrl() + QStringLiteral("f.ov2")).isEmpty());
        QVERIFY(runningAt59999);
        // A real clock's wait would have woken by itself at the bound.
        QCOMPARE(wakeAt - timed.startMs, qint64(60'000));
        // The clock moved by 59,999 and then by 1, so the fetch ended exactly at the bound.
        QCOMPARE(timed.elapsedMs(), qint64(60'000));
    }

    void pacedBodies_data()
    {
        QTest::addColumn<int>("chunkSize");
        QTest::addColumn<int>("chunks");
        QTest::addColumn<int>("secondsPerChunk");
        QTest::addColumn<bool>("arrives");
        QTest::addColumn<int>("endsAtSecond");
        // Three bytes in the first minute are far below 1,024: the fetch ends with the third
        // chunk, although 47 more are waiting.
        QTest::newRow("a byte every 20 s") << 1 << 50 << 20 << false << 60;
        // Two chunks make 1,000 bytes at 60 s, 24 short of the threshold.
        QTest::newRow("1,000 bytes a minute") << 500 << 6 << 30 << false << 60;
        // Any full window holds three chunks, 1,050 bytes, so the body arrives whole after 12
        // chunks of 20 s, 240 s in all. Being slow in total is no reason to give up.
        QTest::newRow("1,050 bytes a minute") << 350 << 12 << 20 << true << 240;
        // Gaps of 50 s are shorter than the window, so each window holds at least one chunk of
        // 4,096 bytes.
        QTest::newRow("4 KB every 50 s") << 4096 << 5 << 50 << true << 250;
    }
    void pacedBodies()
    {
        QFETCH(int, chunkSize);
        QFETCH(int, chunks);
        QFETCH(int, secondsPerChunk);
        QFETCH(bool, arrives);
        QFETCH(int, endsAtSecond);
        FixtureServer server;
        QByteArray body(chunkSize * chunks, '\0');
        for (int i = 0; i < body.size(); ++i)
            body[i] = char(i * 13);
        FixtureAnswer paced{200, body, FixtureAnswer::Mode::Paced, "application/octet-stream"};
        paced.chunkSize = chunkSize;
        server.setAnswer(QStringLiteral("f.ov2"), paced);
        TimedTransfer timed;
        // Has to come before the fetch, which blocks until the last chunk or the bound.
        paceBody(server, timed, chunkSize, secondsPerChunk);
        QCOMPARE(timed.transfer.fetch(server.baseUrl() + QStringLiteral("f.ov2")),
                 arrives ? body : QByteArray());
        // The clock moves only with received chunks, so this figure also tells after which chunk
        // the fetch ended.
        QCOMPARE(timed.elapsedMs(), endsAtSecond * qint64(1000));
    }

    void giveUpAbandonsTheFetchInFlight()
    {
        FixtureServer server;
        server.setAnswer(QStringLiteral("f.ov2"), FixtureAnswer::heldBack("too late"));
        server.setBody(QStringLiteral("g.ov2"), "POI");
        QTest::failOnWarning(QRegularExpression(QStringLiteral("not open")));
        TimedTransfer timed;
        bool stop = false;
        // The body goes out right after the stop: only an abandoned fetch
        // comes back without it.
        server.setRequestObserver([&](const QString &) {
            // The order counts: the stop is in force before the body can leave the server, so a
            // body that arrived would prove the stop was missed.
            stop = true;
            server.releaseChunks();
        });
        // Captures by reference, so the running fetch sees the flag change.
        const auto stopped = [&stop] { return stop; };
        QVERIFY(timed.transfer.fetch(server.baseUrl() + QStringLiteral("f.ov2"), stopped).isEmpty());
        // No time has passed on the clock, so it was the stop and not the pace that ended the
        // fetch.
        QCOMPARE(timed.elapsedMs(), qint64(0));
        // Already given up: no request at all.
        QVERIFY(timed.transfer.fetch(server.baseUrl() + QStringLiteral("g.ov2"), stopped).isEmpty());
        // The second fetch left no trace at the server: the stop is asked about before a request
        // is made.
        QCOMPARE(server.targets(), QStringList{QStringLiteral("/f.ov2")});
        // The same transfer still serves a fetch that is not given up.
        QCOMPARE(timed.transfer.fetch(server.baseUrl() + QStringLiteral("g.ov2")), QByteArray("POI"));
    }

    void unreachableServerAndRefusedUrlGiveNoBytes()
    {
        TimedTransfer timed;
        int port = 0;
        {
            // Takes a free port and gives it up at the end of the block, which leaves a port
            // number where a connection is refused.
            FixtureServer gone;
            port = gone.port();
        }
        QVERIFY(timed.transfer.fetch(QStringLiteral("http://127.0.0.1:%1/x.gpi").arg(port)).isEmpty());
        QVERIFY(timed.transfer.fetch(QStringLiteral("not a url")).isEmpty());
        // Qt's access manager can read file URLs by itself, so such a URL must bring back no bytes
        // even where the file exists.
        QVERIFY(timed.transfer.fetch(QStringLiteral("file:///etc/passwd")).isEmpty());
    }

    void blankTravelsPercentEncoded()
    {
        FixtureServer server;
        server.setBody(QStringLiteral("data/ecran_accueil_320 .jpg"), "jpeg");
        TimedTransfer timed;
        QCOMPARE(timed.transfer.fetch(server.baseUrl() + QStringLiteral("data/ecran_accueil_320 .jpg")),
                 QByteArray("jpeg"));
        // The server records the target as it came over the wire, which shows the blank as %20;
        // the body was registered under the plain name.
        QCOMPARE(server.targets(), QStringList{QStringLiteral("/data/ecran_accueil_320%20.jpg")});
    }

    void systemProxySettingIsInForce()
    {
        // Switched off first, so that the check below can only pass if building the transfer
        // switches it on. The setting belongs to the whole process and not to one access manager.
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        TimedTransfer timed;
        QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());
    }

    void bareTextRendersWithHeadAndTail_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");   // the markup between the head and the tail
        QTest::newRow("bare markup characters escaped")
            << QByteArray("oui10gDupont & <Fils>") << QStringLiteral("oui10gDupont &amp; &lt;Fils&gt;");
        // A reference the server wrote stands as the character it names would.
        QTest::newRow("server-written named references")
            << QByteArray("Martin &amp; Fils &quot;A&apos; &lt;b&gt;")
            << QStringLiteral("Martin &amp; Fils \"A' &lt;b&gt;");
        // Decimal, hexadecimal and capital X forms are all decoded. The characters from &#38; and
        // &#60; are then escaped again as markup, while U+00A0 stands as itself.
        QTest::newRow("server-written numeric references")
            << QByteArray("&#233;&#xE9;&#X20AC;&#38;&#60;&#160;") << QStringLiteral("éé€&amp;&lt;\u00A0");
        // The text &amp;lt; decodes to &lt; and is then escaped back to &amp;lt;. A second
        // decoding would turn it into a "<" that the server never meant.
        QTest::newRow("references decode once") << QByteArray("&amp;lt; &amp;amp;")
                                                << QStringLiteral("&amp;lt; &amp;amp;");
        // No known reference: kept as the bare text it is.
        QTest::newRow("unknown, incomplete or invalid references")
            << QByteArray("&foo; &eacute; &#; &#x110000; &#0; &amp &")
            << QStringLiteral("&amp;foo; &amp;eacute; &amp;#; &amp;#x110000; &amp;#0; &amp;amp &amp;");
    }
    void bareTextRendersWithHeadAndTail()
    {
        QFETCH(QByteArray, body);
        FixtureServer server;
        server.setBody(QStringLiteral("listing.asp"), body);
        QNetworkAccessManager network;
        HttpBrowserView view(network, kShortTimeoutMs);
        // The spy is attached before navigate, so a completion can't go unseen.
        QSignalSpy completed(&view, &BrowserView::documentComplete);
        // A fresh view has no document; the same call turning true later is how a reader of the
        // view knows that a page is there.
        QVERIFY(!view.documentHasChildNodes());
        view.navigate(server.baseUrl() + QStringLiteral("listing.asp?login=a&password=b"));
        QVERIFY(waitFor([&] { return completed.count() == 1; }));
        QVERIFY(view.documentHasChildNodes());
        const QString markup = view.firstChildInnerHtml();
        QCOMPARE(markup.left(kBareTextHeadLength), QStringLiteral("<HEAD></HEAD>\r\n<BODY>"));
        QCOMPARE(markup.right(kBareTextTailLength), QStringLiteral("</BODY>"));
        QTEST(renderedText(markup), "text");
    }

    void answerTextIsDecoded_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");
        const QString societe = QStringLiteral("Société");
        const QString oeuvre = QStringLiteral("L’œuvre à 5 € …");
        QTest::newRow("utf-8") << QByteArray("Soci\xc3\xa9t\xc3\xa9") << QByteArray("text/plain") << societe;
        QTest::newRow("utf-8, code page signs")
            << QByteArray("L\xe2\x80\x99\xc5\x93uvre \xc3\xa0 5 \xe2\x82\xac \xe2\x80\xa6") << QByteArray("text/plain")
            << oeuvre;
        // Not UTF-8 and no charset: the server's Windows code page.
        QTest::newRow("windows-1252 unnamed") << QByteArray("Soci\xe9t\xe9") << QByteArray("text/plain") << societe;
        // Byte 92 can't begin a UTF-8 character, so decoding as UTF-8 fails and the code page
        // takes over. There, 92, 9C, 80 and 85 are signs that Latin-1 does not have.
        QTest::newRow("windows-1252 unnamed, code page signs")
            << QByteArray("L\x92\x9cuvre \xe0 5 \x80 \x85") << QByteArray("text/plain") << oeuvre;
        QTest::newRow("windows-1252, no content type") << QByteArray("L\x92\x9cuvre \xe0 5 \x80 \x85") << QByteArray()
                                                       << oeuvre;
        QTest::newRow("windows-1252 named")
            << QByteArray("L\x92\x9cuvre \xe0 5 \x80 \x85") << QByteArray("text/plain; charset=windows-1252") << oeuvre;
        // Windows-1252 assigns no character to these five bytes. Each becomes the control
        // character of the same number and not a replacement mark, so no byte value is lost.
        QTest::newRow("unassigned bytes keep their control character")
            << QByteArray("\x81\x8d\x8f\x90\x9d") << QByteArray("text/plain")
            << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
        // A charset the server names is followed.
        QTest::newRow("latin-1 named") << QByteArray("Soci\xe9t\xe9") << QByteArray("text/html; charset=ISO-8859-1")
                                       << societe;
    }
    void answerTextIsDecoded()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QTEST(decodeAnswerText(body, contentType), "text");
    }

    void windows1252MatchesTheSystemTable()
    {
        // Which decoders exist beyond the Unicode ones and Latin-1 depends on how Qt was built, so
        // the test skips itself when this one is absent.
        QStringDecoder system("windows-1252");
        if (!system.isValid())
            QSKIP("this Qt build carries no Windows-1252 table");
        QByteArray every(256, '\0');
        for (int byte = 0; byte < 256; ++byte)
            every[byte] = char(byte);
        const QString expected = system.decode(every);
        const QString decoded = fromWindows1252(every);
        // Checked before the loop, which reads both strings by index.
        QCOMPARE(decoded.size(), 256);
        // One byte at a time, so that a failure prints the offending byte in hexadecimal.
        for (int byte = 0; byte < 256; ++byte)
            QVERIFY2(decoded.at(byte) == expected.at(byte), qPrintable(QString::number(byte, 16)));
    }

    void failedRequestRaisesNoCompletion_data()
    {
        QTest::addColumn<FixtureAnswer>("answer");
        QTest::newRow("404") << FixtureAnswer{404, "absent", FixtureAnswer::Mode::Normal, "text/html"};
        QTest::newRow("cut short") << FixtureAnswer{200, QByteArray(4096, 'x'), FixtureAnswer::Mode::CutShort, "text/plain"};
    }
    void failedRequestRaisesNoCompletion()
    {
        QFETCH(FixtureAnswer, answer);
        FixtureServer server;
        server.setAnswer(QStringLiteral("listing.asp"), answer);
        server.setBody(QStringLiteral("probe"), "ok");
        QNetworkAccessManager network;
        HttpBrowserView view(network, kShortTimeoutMs);
        // Shares the access manager with the view under test, so both requests go through the same
        // connections.
        HttpBrowserView probe(network, kShortTimeoutMs);
        QSignalSpy completed(&view, &BrowserView::documentComplete);
        QSignalSpy probed(&probe, &BrowserView::documentComplete);
        view.navigate(server.baseUrl() + QStringLiteral("listing.asp"));
        // The first request must have reached the server before the probe leaves; otherwise the
        // probe's answer would say nothing about it.
        QVERIFY(server.waitForTargetCount(1));
        // A later request on the same connection pool completes: the failed
        // one had its chance to answer.
        probe.navigate(server.baseUrl() + QStringLiteral("probe"));
        QVERIFY(waitFor([&] { return probed.count() == 1; }));
        // Delivers what is still queued, so a late completion would be counted.
        QCoreApplication::processEvents();
        QCOMPARE(completed.count(), 0);
        // A failure leaves the view as it was before navigate, without a document.
        QVERIFY(!view.documentHasChildNodes());
    }

    void pageCompletesForAnySuccess_data()
    {
        // The file rules are not the browser view's: a sign-in answer may
        // come as text/html, with any 2xx status.
        QTest::addColumn<FixtureAnswer>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("200 text/html") << answerOf(200, "oui10gDupont", "text/html; charset=utf-8")
                                       << QStringLiteral("oui10gDupont");
        QTest::newRow("200 application/xhtml+xml") << answerOf(200, "oui10gDupont", "application/xhtml+xml")
                                                   << QStringLiteral("oui10gDupont");
        // The label text/html does not make the body markup to the view: it is shown as bare text,
        // with its tags escaped.
        QTest::newRow("200 body opening with <") << answerOf(200, "<p>oui</p>", "text/html")
                                                 << QStringLiteral("&lt;p&gt;oui&lt;/p&gt;");
        QTest::newRow("201") << answerOf(201, "ok", "text/plain") << QStringLiteral("ok");
        QTest::newRow("203") << answerOf(203, "xEurope_Map@", "text/plain") << QStringLiteral("xEurope_Map@");
        // A file fetch refuses this status; the view takes it.
        QTest::newRow("206") << answerOf(206, "ok", "text/plain", {{"Content-Range", "bytes 0-1/2"}})
                             << QStringLiteral("ok");
        // The encoding label does not stop the page either, whereas the same header makes a file
        // fetch return nothing.
        QTest::newRow("200 with a content encoding")
            << answerOf(200, "ok", "text/plain", {{"Content-Encoding", "gzip"}}) << QStringLiteral("ok");
    }
    void pageCompletesForAnySuccess()
    {
        QFETCH(FixtureAnswer, answer);
        FixtureServer server;
        server.setAnswer(QStringLiteral("listing.asp"), answer);
        QNetworkAccessManager network;
        HttpBrowserView view(network, kShortTimeoutMs);
        QSignalSpy completed(&view, &BrowserView::documentComplete);
        view.navigate(server.baseUrl() + QStringLiteral("listing.asp"));
        QVERIFY(waitFor([&] { return completed.count() == 1; }));
        QTEST(renderedText(view.firstChildInnerHtml()), "text");
    }

    void boundsDefaultToTheirNamedValues()
    {
        // The numbers are written out so that changing a constant fails here. They are 256 x 1,024
        // x 1,024 bytes for a file and 1,024 x 1,024 for a page.
        QCOMPARE(kFileBodyBound, qint64(268'435'456));
        QCOMPARE(kPageBound, qint64(1'048'576));
        TimedTransfer timed;
        QCOMPARE(timed.transfer.bodyBound(), kFileBodyBound);
        QNetworkAccessManager network;
        QCOMPARE(HttpBrowserView(network).pageBound(), kPageBound);
        // The factory's views take its bound.
        HttpBrowserViewFactory defaults(network);
        HttpBrowserViewFactory small(network, kShortTimeoutMs, kSmallBound);
        // The factory hands out the view under its base type, which has no pageBound; the cast
        // holds because this factory makes HttpBrowserView objects.
        QCOMPARE(static_cast<HttpBrowserView &>(*defaults.createBrowserView()).pageBound(), kPageBound);
        QCOMPARE(static_cast<HttpBrowserView &>(*small.createBrowserView()).pageBound(), kSmallBound);
    }

    void bodiesPastTheBoundAreAbandoned_data()
    {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<FixtureAnswer>("answer");
        QTest::addColumn<Outcome>("outcome");
        using Mode = FixtureAnswer::Mode;
        const QByteArray atBound(kSmallBound, 'x');
        // One byte more than the bound, so the rows at 4,096 and 4,097 bytes show that the bound
        // itself is still allowed.
        const QByteArray pastBound(kSmallBound + 1, 'x');
        // Far past the bound: 128 MiB, streamed as fast as the client takes it.
        const FixtureAnswer stream = modeOf(Mode::Chunked, QByteArray(64 * 1024, 'x'), 2048);
        for (const auto &[reader, name] : {std::pair{Reader::File, "file"}, std::pair{Reader::Page, "page"}}) {
            // The init capture is there because a structured binding can't be captured directly in
            // every C++ standard.
            const auto row = [name = name](const char *what) {
                // A pointer, because the lambda's deduced return type would drop the reference and
                // try to copy the row, which Qt forbids. Callers dereference it to stream the
                // columns in.
                return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(what))));
            };
            *row("exactly at the bound") << reader << modeOf(Mode::Normal, atBound) << Outcome::Kept;
            *row("exactly at the bound, chunked") << reader << modeOf(Mode::Chunked, atBound) << Outcome::Kept;
            *row("exactly at the bound, no length") << reader << modeOf(Mode::UntilClose, atBound) << Outcome::Kept;
            *row("a byte past, chunked") << reader << modeOf(Mode::Chunked, pastBound) << Outcome::Abandoned;
            *row("a byte past, no length") << reader << modeOf(Mode::UntilClose, pastBound) << Outcome::Abandoned;
            *row("a byte past, announced") << reader << FixtureAnswer::heldBack(pastBound)
                                           << Outcome::AbandonedBeforeBody;
            *row("far past, streamed") << reader << stream << Outcome::AbandonedMidStream;
        }
    }
    void bodiesPastTheBoundAreAbandoned()
    {
        QFETCH(Reader, reader);
        QFETCH(FixtureAnswer, answer);
        QFETCH(Outcome, outcome);
        FixtureServer server;
        server.setAnswer(QStringLiteral("answer"), answer);
        const QString url = server.baseUrl() + QStringLiteral("answer");
        TimedTransfer timed;   // its access manager serves the browser view too
        timed.transfer.setBodyBound(kSmallBound);
        // A body held back goes out once the headers have reached a reply
        // still running: only a reply abandoned on the announced length
        // comes back without it.
        bool released = false;
        server.setRequestObserver([&](const QString &) {
            const QList<QNetworkReply *> replies = timed.network.findChildren<QNetworkReply *>();
            if (replies.isEmpty())
                return;
            QNetworkReply *reply = replies.last();
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&server, &released, reply] {
                // A reader that let go on the announced length has already stopped its reply, so
                // the body stays held back and released stays false.
                if (reply->isRunning() && !released) {
                    released = true;
                    server.releaseChunks();
                }
            });
        });
        // Empty means that nothing was read. fetch reports this with an empty array, which is
        // unambiguous here because no row serves an empty body.
        std::optional<QByteArray> read;
        if (reader == Reader::File) {
            const QByteArray body = timed.transfer.fetch(url);
            if (!body.isEmpty())
                read = body;
        } else {
            HttpBrowserView view(timed.network, kShortTimeoutMs, kSmallBound);
            QSignalSpy completed(&view, &BrowserView::documentComplete);
            view.navigate(url);
            const QList<QNetworkReply *> replies = timed.network.findChildren<QNetworkReply *>();
            QCOMPARE(replies.size(), 1);
            // The view may delete its reply when it lets go; the guarded pointer then turns null
            // instead of dangling.
            const QPointer<QNetworkReply> reply = replies.first();
            // Three ways to end: the page completed, the reply was deleted, or it finished without
            // a page. Waiting for completion alone would hang on the abandoned rows.
            QVERIFY(waitFor([&] { return completed.count() > 0 || !reply || reply->isFinished(); }));
            QCoreApplication::processEvents();
            if (completed.count() > 0)
                read = renderedText(view.firstChildInnerHtml()).toLatin1();
        }
        if (outcome == Outcome::Kept) {
            QVERIFY(read);
            QCOMPARE(*read, answer.body.repeated(answer.repeats));
            return;
        }
        QVERIFY2(!read, "read past the bound");
        // The flag shows when the reader let go, which the empty result can't: had it waited for
        // the body, the headers would have reached a running reply and released it.
        if (outcome == Outcome::AbandonedBeforeBody)
            QVERIFY2(!released, "the body was waited for");
        if (outcome == Outcome::AbandonedMidStream) {
            // The connection is closed: the server's next write fails.
            QVERIFY(waitFor([&] { return server.chunkedStreamCut(); }));
            // The whole stream is 65,536 x 2,048 = 134,217,728 bytes. A quarter, 32 MiB, is far
            // above the 4,096-byte bound to leave room for data that sits in socket buffers when
            // the connection closes.
            const qint64 whole = answer.body.size() * qint64(answer.repeats);
            QVERIFY2(server.chunkedBytesSent() < whole / 4,
                     qPrintable(QStringLiteral("sent %1 of %2").arg(server.chunkedBytesSent()).arg(whole)));
        }
    }

    void secondNavigationReplacesPendingOne()
    {
        FixtureServer server;
        server.setAnswer(QStringLiteral("slow"), FixtureAnswer{200, "first", FixtureAnswer::Mode::Stall, "text/plain"});
        server.setBody(QStringLiteral("fast"), "second");
        QNetworkAccessManager network;
        // A longer timeout than elsewhere, so the stalled request is still pending when the second
        // one replaces it.
        HttpBrowserView view(network, 5000);
        QSignalSpy completed(&view, &BrowserView::documentComplete);
        view.navigate(server.baseUrl() + QStringLiteral("slow"));
        // Makes sure the first request is really under way and not merely queued.
        QVERIFY(server.waitForTargetCount(1));
        view.navigate(server.baseUrl() + QStringLiteral("fast"));
        QVERIFY(waitFor([&] { return completed.count() == 1; }));
        QVERIFY(view.firstChildInnerHtml().contains(QLatin1String("second")));
        QCoreApplication::processEvents();
        // Still one after the remaining events: the replaced navigation must not report a
        // completion of its own.
        QCOMPARE(completed.count(), 1);
    }
};

// The macro supplies main and the application object whose event loop the network classes need.
// The .moc include follows because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(NetworkTest)
#include "test_network.moc"
