// The one download of a file onto the unit, against a loopback data server and
// folder drives: where the file lands, and what every failure leaves behind.

#include "common/download_to_unit.h"
#include "common/server_urls.h"
#include "platform/http_transfer.h"
#include "support/fixture_server.h"
#include "support/folder_drives.h"
#include "support/manual_clock.h"

#include <QNetworkAccessManager>
#include <QtTest>

using namespace tarvel;
using namespace tarvel::test;

namespace {
// Runs telecharge_vers_gps once per row against a scripted server answer and a drive E: that holds
// one folder, then compares the drive with what the row expects. A row pairs the URL and the
// server's answer with the file content before and after, plus two flags for a fetch that brought
// bytes and a file that reached the unit. The server and network manager are shared by all rows,
// so each row registers its answer, clears the request log and removes the answer again. Drives,
// clock and transfer are new for each row.
const QByteArray kNone;   // no file at that path
// Longer than the bodies used in the table, so a write that did not shorten the file would leave a
// visible remainder.
const QByteArray kEarlier = "an earlier, longer content of the file";
// The answer is registered under this path while the URL asks for another, so the row's status 200
// and body never reach the fetch.
const QString kNotServed = QStringLiteral("nowhere");   // the URL's file is not on the server
const QByteArray kPlain = "text/plain";
const QByteArray kNoEncoding;
} // namespace

class TestTelechargeVersGps : public QObject {
    Q_OBJECT

private slots:
    void download_data();
    void download();

private:
    // The table stores this server's base URL in its rows, so the same instance must serve both
    // the table and the test slot.
    FixtureServer m_server;
    QNetworkAccessManager m_network;
};

void TestTelechargeVersGps::download_data()
{
    QTest::addColumn<QString>("url");            // as the caller builds it
    QTest::addColumn<QString>("served");         // decoded path the server answers
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // Carried as int because the enum is not declared as a metatype here; download() casts it
    // back.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("contentEncoding");   // none when empty
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("before");      // content at the destination first
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QByteArray>("after");       // content afterwards
    QTest::addColumn<bool>("reached");
    // Differs from "reached" only in the missing-folder row, where the bytes arrive but the write
    // fails.
    QTest::addColumn<bool>("fetched");          // the fetch brought bytes, so a write is tried

    const QString base = m_server.baseUrl();
    const int normal = int(FixtureAnswer::Mode::Normal);
    // The name has a blank before ".jpg", which must survive both in the request and in the file
    // name on the unit.
    const QString picture = commonFileUrl(base, QStringLiteral("ecran_accueil_320 .jpg"));
    const QString picturePath = QStringLiteral("data/ecran_accueil_320 .jpg");
    const QString pictureOnUnit = QStringLiteral("E:\\Garmin\\ecran_accueil_320 .jpg");

    QTest::newRow("blank kept, into Garmin folder")
        << picture << picturePath << 200 << QByteArray("JPEG") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin\\") << kNone << pictureOnUnit << QByteArray("JPEG") << true << true;
    // The expected destination is the same as with the final backslash: the separator is added
    // only when it is lacking.
    QTest::newRow("folder without final backslash")
        << picture << picturePath << 200 << QByteArray("JPEG") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin") << kNone << pictureOnUnit << QByteArray("JPEG") << true << true;
    // The server matches on the decoded path, so the slash in the account name shows up in
    // "served" as a further folder level.
    QTest::newRow("account folder holding a slash")
        << accountFileUrl(base, AccountFolder::UnderData, QStringLiteral("ab/cd"),
                          QStringLiteral("Tarvel-Largeur.gpi"))
        << QStringLiteral("data/ab/cd/Tarvel-Largeur.gpi") << 200 << QByteArray("GPI") << normal << kPlain
        << kNoEncoding << QStringLiteral("E:\\Garmin\\") << kNone << QStringLiteral("E:\\Garmin\\Tarvel-Largeur.gpi")
        << QByteArray("GPI") << true << true;
    QTest::newRow("failed fetch, no file before")
        << picture << kNotServed << 200 << QByteArray("x") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin\\") << kNone << pictureOnUnit << kNone << false << false;
    QTest::newRow("failed fetch, file before")
        << picture << kNotServed << 200 << QByteArray("x") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin\\") << kEarlier << pictureOnUnit << kEarlier << false << false;
    QTest::newRow("error page, file before")
        << picture << picturePath << 500 << QByteArray("<html>Erreur</html>") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin\\") << kEarlier << pictureOnUnit << kEarlier << false << false;
    QTest::newRow("error page, no file before")
        << picture << picturePath << 403 << QByteArray("<html>Interdit</html>") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin\\") << kNone << pictureOnUnit << kNone << false << false;
    // The status is 200 and some bytes may arrive, yet an incomplete body counts as no fetch at
    // all.
    QTest::newRow("body cut short, file before")
        << picture << picturePath << 200 << QByteArray("0123456789abcdef")
        << int(FixtureAnswer::Mode::CutShort) << kPlain << kNoEncoding << QStringLiteral("E:\\Garmin\\")
        << kEarlier << pictureOnUnit << kEarlier << false << false;
    // A successful status with no bytes is still a failure, and no empty file is created.
    QTest::newRow("empty body")
        << picture << picturePath << 200 << QByteArray() << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin\\") << kNone << pictureOnUnit << kNone << false << false;
    // The 38 bytes on the unit must become exactly the 5 of "short", with no tail of the old
    // content.
    QTest::newRow("shorter body replaces longer file")
        << picture << picturePath << 200 << QByteArray("short") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\Garmin\\") << kEarlier << pictureOnUnit << QByteArray("short") << true << true;
    QTest::newRow("missing folder not created")
        << picture << picturePath << 200 << QByteArray("JPEG") << normal << kPlain << kNoEncoding
        << QStringLiteral("E:\\JPEG\\") << kNone << QStringLiteral("E:\\JPEG\\ecran_accueil_320 .jpg")
        << kNone << false << true;

    // Bytes that are not the file's are never written over an earlier copy.
    const QByteArray octets = "application/octet-stream";
    // The body contains no markup, so only the text/html type tells it apart from a file.
    QTest::newRow("error text served as a page, file before")
        << picture << picturePath << 200 << QByteArray("Erreur : fichier introuvable") << normal
        << QByteArray("text/html") << kNoEncoding << QStringLiteral("E:\\Garmin\\") << kEarlier
        << pictureOnUnit << kEarlier << false << false;
    // The type says nothing here; the page shows only in the bytes, a UTF-16 byte order mark
    // followed by "<html>". QByteArrayLiteral keeps the embedded zero bytes, where a plain C
    // string conversion would stop at the first.
    QTest::newRow("portal page in UTF-16, file before")
        << picture << picturePath << 200
        << QByteArrayLiteral("\xFF\xFE<\0h\0t\0m\0l\0>\0W\0i\0-\0F\0i\0") << normal
        << octets << kNoEncoding << QStringLiteral("E:\\Garmin\\") << kEarlier
        << pictureOnUnit << kEarlier << false << false;
    QTest::newRow("gzip-encoded body, file before")
        << picture << picturePath << 200 << QByteArrayLiteral("\x1f\x8b\x08\0\0\0\0\0\0\x03JPEG") << normal
        << octets << QByteArray("gzip") << QStringLiteral("E:\\Garmin\\") << kEarlier
        << pictureOnUnit << kEarlier << false << false;
    // The body itself arrives complete, so the status alone has to reject it.
    QTest::newRow("206 with half the file, file before")
        << picture << picturePath << 206 << QByteArray("JPEG, first half") << normal
        << octets << kNoEncoding << QStringLiteral("E:\\Garmin\\") << kEarlier
        << pictureOnUnit << kEarlier << false << false;
    // Shows that 200 is not the only accepted status: the earlier copy is replaced.
    QTest::newRow("203 passed on by a proxy")
        << picture << picturePath << 203 << QByteArray("JPEG") << normal
        << octets << kNoEncoding << QStringLiteral("E:\\Garmin\\") << kEarlier
        << pictureOnUnit << QByteArray("JPEG") << true << true;
    // AtRoot puts the account folder directly under the base URL, without the "data/" that
    // UnderData adds.
    QTest::newRow("text/csv list")
        << accountFileUrl(base, AccountFolder::AtRoot, QStringLiteral("pw"), QStringLiteral("Tarvel-Station.csv"))
        << QStringLiteral("pw/Tarvel-Station.csv") << 200 << QByteArray("2.35,48.85,\"Aire\"\r\n") << normal
        << QByteArray("text/csv") << kNoEncoding << QStringLiteral("E:\\Garmin\\") << kEarlier
        << QStringLiteral("E:\\Garmin\\Tarvel-Station.csv") << QByteArray("2.35,48.85,\"Aire\"\r\n") << true
        << true;
}

void TestTelechargeVersGps::download()
{
    QFETCH(QString, url);
    QFETCH(QString, served);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, mode);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, contentEncoding);
    QFETCH(QString, folder);
    QFETCH(QByteArray, before);
    QFETCH(QString, destination);
    QFETCH(QByteArray, after);
    QFETCH(bool, reached);
    QFETCH(bool, fetched);

    FolderDrives drives;
    drives.addDrive(QLatin1Char('E'));
    drives.makeFolder(QStringLiteral("E:\\Garmin"));
    // Null means no file, which is different from an empty file, hence isNull() and not isEmpty().
    if (!before.isNull())
        drives.put(destination, before);
    // Taken after the earlier copy is in place, so whatever differs later was done by the
    // download.
    const QStringList treeBefore = drives.tree(QLatin1Char('E'));

    FixtureAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.mode = FixtureAnswer::Mode(mode);
    answer.contentType = contentType;
    if (!contentEncoding.isEmpty())
        answer.headers = {{"Content-Encoding", contentEncoding}};
    m_server.setAnswer(served, answer);
    // Empties the request log so that the count below covers this row alone.
    m_server.clearTargets();

    ManualClock clock;
    HttpTransfer transfer(m_network, clock);
    QCOMPARE(telecharge_vers_gps(transfer, drives, url, folder), reached);
    // Several rows use the same picture URL. An answer left registered would let the "failed
    // fetch" rows succeed.
    m_server.remove(served);
    QCOMPARE(m_server.targets().size(), 1);   // one fetch, no retry

    // A write is attempted only when bytes came, at the path with one backslash.
    QCOMPARE(drives.writes(), fetched ? QStringList{destination} : QStringList{});
    QCOMPARE(drives.exists(destination), !after.isNull());
    if (!after.isNull())
        QCOMPARE(drives.read(destination), after);
    // Only the destination may appear; nothing else is created on the unit.
    QStringList expectedTree = treeBefore;
    // Equal contents, including none before and none after, mean that the list of files must not
    // change.
    if (after != before) {
        // Drops "E:\" because the tree lists paths from the drive's root, as in
        // "Garmin\ecran_accueil_320 .jpg".
        const QString relative = destination.mid(3);
        // A replaced file is in the list already; adding it again would expect it twice.
        if (!expectedTree.contains(relative))
            expectedTree << relative;
        expectedTree.sort();
    }
    // Also catches stray files, such as a temporary or partial copy left beside the destination.
    QCOMPARE(drives.tree(QLatin1Char('E')), expectedTree);
    // The tree lists files only, so an empty folder created by mistake needs this check of its
    // own.
    QVERIFY(!drives.exists(QStringLiteral("E:\\JPEG")));
}

// Creates an application object, which QNetworkAccessManager needs for its event processing.
QTEST_MAIN(TestTelechargeVersGps)
#include "test_telecharge_vers_gps.moc"
