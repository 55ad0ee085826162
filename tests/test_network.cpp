// The transfer control and the browser view against a real loopback server.

#include "platform/http_browser_view.h"
#include "platform/http_transfer.h"
#include "support/event_wait.h"
#include "support/fixture_server.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QtTest>

using namespace tarvel;
using test::FixtureAnswer;
using test::FixtureServer;

Q_DECLARE_METATYPE(FixtureAnswer)

namespace {
constexpr int kShortTimeoutMs = 1000;

bool waitFor(const std::function<bool()> &condition)
{
    return test::runEventsUntil(condition);
}
} // namespace

class NetworkTest : public QObject {
    Q_OBJECT
private slots:
    void wholeBodyArrives()
    {
        FixtureServer server;
        QByteArray body(300 * 1024, '\0');
        for (int i = 0; i < body.size(); ++i)
            body[i] = char(i * 7);
        server.setBody(QStringLiteral("data/pw/Tarvel-Station.gpi"), body);
        QNetworkAccessManager network;
        HttpTransfer transfer(network, kShortTimeoutMs);
        QCOMPARE(transfer.fetch(server.baseUrl() + QStringLiteral("data/pw/Tarvel-Station.gpi")), body);
    }

    void failuresGiveNoBytes_data()
    {
        QTest::addColumn<FixtureAnswer>("answer");
        QTest::newRow("404") << FixtureAnswer{404, "<html>absent</html>", FixtureAnswer::Mode::Normal, "text/html"};
        QTest::newRow("500") << FixtureAnswer{500, "erreur", FixtureAnswer::Mode::Normal, "text/plain"};
        QTest::newRow("302 to a portal") << FixtureAnswer{302, "moved", FixtureAnswer::Mode::Normal, "text/plain"};
        QTest::newRow("empty body") << FixtureAnswer{200, "", FixtureAnswer::Mode::Normal, "text/plain"};
        QTest::newRow("cut short") << FixtureAnswer{200, QByteArray(64 * 1024, 'p'), FixtureAnswer::Mode::CutShort, "application/octet-stream"};
        QTest::newRow("stall") << FixtureAnswer{200, "never sent", FixtureAnswer::Mode::Stall, "application/octet-stream"};
    }
    void failuresGiveNoBytes()
    {
        QFETCH(FixtureAnswer, answer);
        FixtureServer server;
        server.setAnswer(QStringLiteral("f.ov2"), answer);
        QNetworkAccessManager network;
        HttpTransfer transfer(network, kShortTimeoutMs);
        QVERIFY(transfer.fetch(server.baseUrl() + QStringLiteral("f.ov2")).isEmpty());
        QCOMPARE(server.targets(), QStringList{QStringLiteral("/f.ov2")});
    }

    void unreachableServerAndRefusedUrlGiveNoBytes()
    {
        QNetworkAccessManager network;
        HttpTransfer transfer(network, kShortTimeoutMs);
        int port = 0;
        {
            FixtureServer gone;
            port = gone.port();
        }
        QVERIFY(transfer.fetch(QStringLiteral("http://127.0.0.1:%1/x.gpi").arg(port)).isEmpty());
        QVERIFY(transfer.fetch(QStringLiteral("not a url")).isEmpty());
        QVERIFY(transfer.fetch(QStringLiteral("file:///etc/passwd")).isEmpty());
    }

    void blankTravelsPercentEncoded()
    {
        FixtureServer server;
        server.setBody(QStringLiteral("data/ecran_accueil_320 .jpg"), "jpeg");
        QNetworkAccessManager network;
        HttpTransfer transfer(network, kShortTimeoutMs);
        QCOMPARE(transfer.fetch(server.baseUrl() + QStringLiteral("data/ecran_accueil_320 .jpg")),
                 QByteArray("jpeg"));
        QCOMPARE(server.targets(), QStringList{QStringLiteral("/data/ecran_accueil_320%20.jpg")});
    }

    void systemProxySettingIsInForce()
    {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        QNetworkAccessManager network;
        HttpTransfer transfer(network);
        QVERIFY(QNetworkProxyFactory::usesSystemConfiguration());
    }

    void bareTextRendersWithHeadAndTail()
    {
        FixtureServer server;
        server.setBody(QStringLiteral("listing.asp"), "oui10gDupont & <Fils>");
        QNetworkAccessManager network;
        HttpBrowserView view(network, kShortTimeoutMs);
        QSignalSpy completed(&view, &BrowserView::documentComplete);
        QVERIFY(!view.documentHasChildNodes());
        view.navigate(server.baseUrl() + QStringLiteral("listing.asp?login=a&password=b"));
        QVERIFY(waitFor([&] { return completed.count() == 1; }));
        QVERIFY(view.documentHasChildNodes());
        const QString markup = view.firstChildInnerHtml();
        QCOMPARE(markup.left(kBareTextHeadLength), QStringLiteral("<HEAD></HEAD>\r\n<BODY>"));
        QCOMPARE(markup.right(kBareTextTailLength), QStringLiteral("</BODY>"));
        QCOMPARE(markup.mid(kBareTextHeadLength,
                            markup.size() - kBareTextHeadLength - kBareTextTailLength),
                 QStringLiteral("oui10gDupont &amp; &lt;Fils&gt;"));
    }

    void answerTextIsDecoded_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("utf-8") << QByteArray("Soci\xc3\xa9t\xc3\xa9") << QByteArray("text/plain");
        QTest::newRow("latin-1 unnamed") << QByteArray("Soci\xe9t\xe9") << QByteArray("text/plain");
        QTest::newRow("latin-1 named") << QByteArray("Soci\xe9t\xe9") << QByteArray("text/html; charset=ISO-8859-1");
    }
    void answerTextIsDecoded()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QCOMPARE(decodeAnswerText(body, contentType), QStringLiteral("Société"));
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
        HttpBrowserView probe(network, kShortTimeoutMs);
        QSignalSpy completed(&view, &BrowserView::documentComplete);
        QSignalSpy probed(&probe, &BrowserView::documentComplete);
        view.navigate(server.baseUrl() + QStringLiteral("listing.asp"));
        QVERIFY(server.waitForTargetCount(1));
        // A later request on the same connection pool completes: the failed
        // one had its chance to answer.
        probe.navigate(server.baseUrl() + QStringLiteral("probe"));
        QVERIFY(waitFor([&] { return probed.count() == 1; }));
        QCoreApplication::processEvents();
        QCOMPARE(completed.count(), 0);
        QVERIFY(!view.documentHasChildNodes());
    }

    void secondNavigationReplacesPendingOne()
    {
        FixtureServer server;
        server.setAnswer(QStringLiteral("slow"), FixtureAnswer{200, "first", FixtureAnswer::Mode::Stall, "text/plain"});
        server.setBody(QStringLiteral("fast"), "second");
        QNetworkAccessManager network;
        HttpBrowserView view(network, 5000);
        QSignalSpy completed(&view, &BrowserView::documentComplete);
        view.navigate(server.baseUrl() + QStringLiteral("slow"));
        QVERIFY(server.waitForTargetCount(1));
        view.navigate(server.baseUrl() + QStringLiteral("fast"));
        QVERIFY(waitFor([&] { return completed.count() == 1; }));
        QVERIFY(view.firstChildInnerHtml().contains(QLatin1String("second")));
        QCoreApplication::processEvents();
        QCOMPARE(completed.count(), 1);
    }
};

QTEST_MAIN(NetworkTest)
#include "test_network.moc"
