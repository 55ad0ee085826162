// The sign-in window: start-up, connection check, device detection, sign-in
// request and the answers of the server.

#include "signin/artwork.h"
#include "signin_road.h"

#include <QNetworkReply>
#include <QTimer>
#include <QtTest>

using namespace tarvel;
using namespace tarvel::test;

// Lets FixtureAnswer travel through QTest::addColumn and QFETCH, which store row values as
// QVariant. The macro has to stand at global scope, outside the namespaces, and ahead of the first
// test that uses the type as a column.
Q_DECLARE_METATYPE(tarvel::test::FixtureAnswer)

namespace {

// Held as UTF-8 bytes. message() turns it into a QString through fromUtf8, so the accented letters
// compare correctly with the recorded event.
const char kNoConnection[] = "Veuillez lancer votre connexion internet et redémarrer le programme";
// The exact window title that start-up asks the desktop to close. startUp() expects one request
// for it whether or not such a window is open.
const char kBrowserTitle[] = "Poi La tarvel / Les Brantels - Microsoft Internet Explorer";

// Puts request lists in a fixed order before comparison, because the two browser views send side
// by side and either request may reach the server first. Duplicates survive the sort, so a request
// sent twice still makes the comparison fail.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Builds the entry the timeline records for a message box, "message " followed by the text, so
// that messages and "shown ..." entries can be compared in one ordered list.
QString message(const char *utf8)
{
    return QStringLiteral("message ") + QString::fromUtf8(utf8);
}

// The keyless start-up page answered with a server error, or left hanging
// until the sign-in request replaces it.
QList<QPair<QString, FixtureAnswer>> startUpFaults()
{
    // The first half of each pair becomes the start of a row name, the second half is served as
    // listing.asp. startWithFailedStartUpPage() tells the two faults apart by their mode: a
    // stalled answer has no arrival to wait for.
    return {
        {QStringLiteral("start-up page 500"), FixtureAnswer{500, "erreur", FixtureAnswer::Mode::Normal, "text/plain"}},
        {QStringLiteral("start-up page stalls"), FixtureAnswer{200, "non10", FixtureAnswer::Mode::Stall, "text/plain"}},
    };
}

// A TomTom unit, the start-up requests sent; the start-up page has failed
// (its answer arrived) or still hangs, and no page has completed. The
// equipment page answers what would read as a refusal.
bool startWithFailedStartUpPage(SignInRoad &road, const FixtureAnswer &startUp)
{
    // Everything the server and the drives will answer has to be in place before road.start(),
    // since that call already scans the drives and sends the requests.
    FixtureServer &server = road.platform.server;
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    server.setAnswer(QStringLiteral("listing.asp"), startUp);
    server.setBody(QStringLiteral("materiel2.asp"), "");
    QStringList answered;
    // Connected before the start so that a quick failure is not missed. The lambda holds a
    // reference to the local list, which is why the connection is cut again before this function
    // returns.
    const QMetaObject::Connection watch = QObject::connect(
        &road.platform.network, &QNetworkAccessManager::finished,
        [&answered](QNetworkReply *reply) { answered << reply->url().path(); });
    // With a stalled page the finished signal cannot be awaited. For that row, having both
    // requests at the server is the whole condition.
    const bool hangs = startUp.mode == FixtureAnswer::Mode::Stall;
    const auto failedPageArrived = [&] { return answered.contains(QStringLiteral("/listing.asp")); };
    // The order of the terms matters: the window must have started before requests are counted,
    // and the failed reply is awaited last. The first term that is false ends the chain, and the
    // caller's QVERIFY reports it.
    const bool started = road.start() && server.waitForTargetCount(2)
                         && (hangs || road.platform.waitUntil(failedPageArrived));
    QObject::disconnect(watch);
    // A failed page must leave no trace: no completed page in the view and the counter in Text8
    // still at "0". The tests built on this helper depend on that starting point.
    return started && road.pages->count() == 0 && road.identif()->Text8->text() == QLatin1String("0");
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data fills the rows
// for the slot of the same name. Each test builds its own SignInRoad, so nothing carries over from
// one to the next. Roads made with scripted=true have their pages handed over by the test through
// answer(), folderList() or complete(); the others load them from the fixture server and must wait
// for them.
class TestIdentif : public QObject {
    Q_OBJECT
private slots:
    void designState();
    void notConnected_data();
    void notConnected();
    void startUp_data();
    void startUp();
    void noUnitAtStartUp();
    void detection_data();
    void detection();
    void laterScansAndTheTick();
    void signInRequest_data();
    void signInRequest();
    void signInNeedsAUnitFoundOnce();
    void answers_data();
    void answers();
    void exitWhileTheEquipmentPageIsSent();
    void refusalThenSecondSignIn();
    void signInAfterAFailedStartUpPage_data();
    void signInAfterAFailedStartUpPage();
    void refusalAfterAFailedStartUpPage_data();
    void refusalAfterAFailedStartUpPage();
    void accountTextAsWritten_data();
    void accountTextAsWritten();
    void versionOffer_data();
    void versionOffer();
    void pageWithoutChildNodesLeavesTheVersionTest();
    void expiredFirstPageRunsTheExpiredPath();
    void versionOfferAccepted();
    void pageAfterSignInIsIgnored();
    void exitZoneDuringThePause_data();
    void exitZoneDuringThePause();
    void renewalTakesTheBoxesAsThePauseEnds();
    void exitZoneLeavesTheDownloadWindow();
};

void TestIdentif::designState()
{
    // The window is taken straight from the form registry without road.start(), so what is checked
    // here is the design state, before any scan, request or page has changed a box.
    SignInRoad road(/*scripted=*/true);
    Identif &window = road.forms().form<Identif>();
    QCOMPARE(window.windowTitle(), QStringLiteral("GPS LA TARVEL - IDENTIFICATION"));
    QCOMPARE(window.size(), QSize(480, 434));
    QCOMPARE(window.Text3->geometry(), QRect(149, 54, 321, 29));
    QCOMPARE(window.Text4->geometry(), QRect(221, 91, 249, 29));
    QCOMPARE(window.Text3->font().pointSizeF(), 14.25);
    QVERIFY(window.Text3->font().bold());
    // Text6 is the one box in this group that is visible. The boxes named in the loop below carry
    // working state and stay hidden.
    QCOMPARE(window.Text6->text(), QStringLiteral("V10"));
    QVERIFY(window.Text6->shown());
    for (const char *box : {"Text1", "Text2", "Text5", "Text7", "Text8", "Text9", "Text11"})
        QVERIFY2(!window.control<TextBox>(QString::fromLatin1(box))->shown(), box);
    // A box that still holds its own name has not been written yet, and later tests rely on this:
    // Text5 and Text7 turn to "ok" once a sign-in is sent and the version test is made, and Text11
    // turns to "old" on a tick. Text8 is different: it counts pages and starts at "0".
    QCOMPARE(window.Text5->text(), QStringLiteral("Text5"));
    QCOMPARE(window.Text7->text(), QStringLiteral("Text7"));
    QCOMPARE(window.Text8->text(), QStringLiteral("0"));
    QCOMPARE(window.Text11->text(), QStringLiteral("Text11"));
    QVERIFY(!window.Check1->shown());
    QVERIFY(!window.Label2->shown());
    QCOMPARE(window.Label2->caption(),
             QStringLiteral("Cochez cette case si votre Garmin Nuvi est un ancien modèle de type 350, 360 ou 660"));
    QCOMPARE(window.Label2->foreColor(), QColor(255, 0, 0));

    // The password shows as stars, one a character.
    window.Text4->setText(QStringLiteral("secret"));
    QCOMPARE(window.Text4->displayText(), QStringLiteral("******"));
    // Tab must lead from the login straight to the password, without stopping at a hidden box in
    // between.
    QCOMPARE(nextTabStop(window.Text3), window.Text4);

    // The picture: white fields under the entry boxes, the button words under
    // the click zones, black ground elsewhere.
    const QImage picture = signInBackground().toImage();
    // The picture is one pixel row taller than the window, 435 against 434, so both sizes are
    // pinned separately.
    QCOMPARE(picture.size(), QSize(480, 435));
    for (const TextBox *box : {window.Text3, window.Text4}) {
        // QRect's bottomRight() is the last pixel inside the rectangle. For Text3 at (149, 54)
        // with size 321 x 29 that is (469, 82), so all three sample points lie within the box and
        // must be white.
        const QRect r = box->geometry();
        for (const QPoint p : {r.topLeft(), r.bottomRight(), r.center()})
            QCOMPARE(picture.pixelColor(p), QColor(Qt::white));
    }
    // Counts the pixels of a zone that pass a colour test. The loops run up to and including
    // bottom() and right(), as QRect counts those as part of the rectangle.
    const auto countPixels = [&picture](const QRect &zone, const std::function<bool(QColor)> &test) {
        int n = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                n += test(picture.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // The limits leave room for the softened edges of drawn letters. The two tests cannot both
    // accept one pixel, as yellow needs blue below 60 and white needs it above 235.
    const auto yellow = [](QColor c) { return c.red() > 220 && c.green() > 190 && c.blue() < 60; };
    const auto white = [](QColor c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; };
    // Enough pixels of the expected colour show that a word is drawn under the zone, and none of
    // the other colour shows that the two words are not swapped or spilling into each other's
    // zone.
    QVERIFY(countPixels(window.Label18->geometry(), yellow) > 40);
    QCOMPARE(countPixels(window.Label18->geometry(), white), 0);
    QVERIFY(countPixels(window.Label7->geometry(), white) > 40);
    QCOMPARE(countPixels(window.Label7->geometry(), yellow), 0);
    // A point above the login field, whose top edge is at 54, and so outside both white boxes.
    QCOMPARE(picture.pixelColor(300, 30), QColor(Qt::black));
}

void TestIdentif::notConnected_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("lanText");
    // The cast is needed because the streamed value must have exactly the column's type; a plain 0
    // would be an int and Qt Test would stop on the mismatch.
    QTest::newRow("no LAN") << quint32(0) << "Faux";
    QTest::newRow("LAN flag without connection") << kConnectionLan << "Vrai";
}

void TestIdentif::notConnected()
{
    QFETCH(quint32, flags);
    SignInRoad road;
    // The state is the pair connected and flags. Connected is false in both rows, so the LAN flag
    // alone must not let the program go on.
    road.platform.desktop.state = {false, flags};
    // One folder in the list answer is enough to get gab loaded, which gives the shutdown below a
    // second window to unload.
    road.platform.server.setBody(QStringLiteral("listing-dossiers-tomtom.asp"), "xCarte@");
    // Filled while the message is open and compared afterwards: once start() returns the program
    // has ended and the window that held these texts is no longer loaded.
    QString lan, connected;
    // The folder-list answer arrives while the message is on screen and loads gab.
    road.timeline.whileMessage = [&](const QString &) {
        lan = road.identif()->Text1->text();
        connected = road.identif()->Text2->text();
        QVERIFY(road.platform.waitUntil([&] { return road.forms().isLoaded(FormId::gab); }));
    };

    // A false return is the expected outcome here: the message ends the start, and the sign-in
    // window is never recorded as shown.
    QVERIFY(!road.start());
    QCOMPARE(road.timeline.events, QStringList{message(kNoConnection)});
    QTEST(lan, "lanText");
    QCOMPARE(connected, QStringLiteral("Faux"));
    QVERIFY(road.platform.programEnded());
    QVERIFY(!road.forms().anyLoaded());
    // Without a connection start-up stops before it asks for the browser window to be closed.
    QVERIFY(road.platform.desktop.closeRequests.isEmpty());
    // Gives late requests time to arrive, so that the list below proves the start-up page was not
    // requested, rather than merely not seen yet.
    road.platform.settle();
    QCOMPARE(road.platform.server.targets(), QStringList{QStringLiteral("/listing-dossiers-tomtom.asp")});
}

void TestIdentif::startUp_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("browserWindowOpen");
    QTest::addColumn<QString>("lanText");
    // The browser column varies along with the flags to show that the close request goes out in
    // both cases; it is not tied to a window having been found.
    QTest::newRow("LAN") << kConnectionLan << true << "Vrai";
    QTest::newRow("connected without LAN") << quint32(0) << false << "Faux";
}

void TestIdentif::startUp()
{
    QFETCH(quint32, flags);
    QFETCH(bool, browserWindowOpen);
    SignInRoad road;
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    road.platform.desktop.state = {true, flags};
    // Set before the start, because the close request is made during road.start().
    road.platform.desktop.windowFound = browserWindowOpen;

    QVERIFY(road.start());
    QTEST(road.identif()->Text1->text(), "lanText");
    QCOMPARE(road.identif()->Text2->text(), QStringLiteral("Vrai"));
    QCOMPARE(road.platform.desktop.closeRequests, QStringList{QString::fromUtf8(kBrowserTitle)});
    // A single entry means that no message came before the window: the unit on E: was found and
    // the connection accepted.
    QCOMPARE(road.timeline.events, QStringList{QStringLiteral("shown Identif")});
    // hasFocus() holds only in an active window, which a test platform may not grant.
    // focusWidget() names the box that will get the focus, so either one will do.
    QVERIFY(road.identif()->Text3->hasFocus() || road.identif()->focusWidget() == road.identif()->Text3);

    // Both start-up requests, without keys; the start-up page brings no message.
    QVERIFY(road.waitForPages(1));
    // The completed page belongs to the sign-in view alone. The folder-list request travels
    // separately and has to be awaited before the targets are compared.
    QVERIFY(road.platform.server.waitForTargetCount(2));
    QCOMPARE(sorted(road.platform.server.targets()),
             sorted({QStringLiteral("/listing-dossiers-tomtom.asp"), QStringLiteral("/listing.asp")}));
    // The keyless start-up page counts as the first page, taking the counter from "0" to "1". The
    // answer to a sign-in is then the second.
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("1"));
    QCOMPARE(road.timeline.events, QStringList{QStringLiteral("shown Identif")});
}

void TestIdentif::noUnitAtStartUp()
{
    SignInRoad road;
    QVERIFY(road.start());
    // The order is part of the check: the scan's message comes first and the window is shown after
    // it.
    QCOMPARE(road.timeline.events,
             QStringList({message(kNoUnitMessage), QStringLiteral("shown Identif")}));
    // Text9 keeps its design text while no unit has been found, which is how the other tests
    // recognise that state.
    QCOMPARE(road.identif()->Text9->text(), QStringLiteral("Text9"));
    QVERIFY(road.platform.server.waitForTargetCount(2));
    // The start-up request does not depend on a unit, unlike the sign-in request tested in
    // signInNeedsAUnitFoundOnce().
    QVERIFY(road.platform.server.targets().contains(QStringLiteral("/listing.asp")));
}

void TestIdentif::detection_data()
{
    // Drives are separated by semicolons. Each is a letter, a type digit and a colon, then its
    // files separated by commas; a leading "!" hides a file. The rows show 2 as removable, 3 as
    // fixed, 4 as network and 0 as undetermined. "D2:;F2:tomtom.ico" is thus an empty removable D:
    // and a removable F: with a TomTom marker.
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("tickShown");
    QTest::addColumn<QString>("zoneMessage");   // the small corner zone's answer

    // "Text9" is the box's untouched design text, so a row expecting it says that no unit was
    // recognised.
    const QString none = QStringLiteral("Text9");
    const QString garmin = QStringLiteral("Garmin connecté");
    const QString tomtom = QStringLiteral("Tom Tom connecté");
    // On one drive the Garmin marker takes precedence over the TomTom one.
    QTest::newRow("both markers on one drive") << "E2:Garmin\\GarminDevice.xml,tomtom.ico" << "g" << true << garmin;
    // Across drives the order of the letters decides: a TomTom on E: ends the scan before the
    // Garmin on F: is reached.
    QTest::newRow("first removable drive wins") << "E2:tomtom.ico;F2:Garmin\\GarminDevice.xml" << "t" << false << tomtom;
    QTest::newRow("a later drive") << "D2:;F2:Garmin\\GarminDevice.xml" << "g" << true << garmin;
    // Names are compared with their exact case, although Windows itself would open the file under
    // either spelling.
    QTest::newRow("marker stored in capitals") << "E2:TOMTOM.ICO" << none << false << "";
    QTest::newRow("Garmin marker in another case") << "E2:Garmin\\garmindevice.xml" << none << false << "";
    QTest::newRow("hidden marker") << "E2:!tomtom.ico" << none << false << "";
    // Naming a file below tomtom.ico makes tomtom.ico a folder, and a folder of that name is no
    // marker.
    QTest::newRow("marker is a folder") << "E2:tomtom.ico\\inside" << none << false << "";
    QTest::newRow("fixed disk") << "E3:tomtom.ico" << none << false << "";
    QTest::newRow("network drive") << "E4:Garmin\\GarminDevice.xml" << none << false << "";
    QTest::newRow("type undetermined") << "E0:tomtom.ico" << none << false << "";
    // A: is typed as removable and holds a marker, so it is the letter alone that rules it out.
    QTest::newRow("A: is never looked at") << "A2:tomtom.ico" << none << false << "";
    // C: and D: hold the marker too but are of the wrong type. They must be skipped without ending
    // the scan, so that E: is still reached.
    QTest::newRow("passed-over drives before the unit") << "C3:tomtom.ico;D0:tomtom.ico;E2:tomtom.ico" << "t" << false << tomtom;
}

void TestIdentif::detection()
{
    QFETCH(QString, layout);
    QFETCH(QString, kind);
    QFETCH(QString, zoneMessage);
    SignInRoad road(/*scripted=*/true);
    layDrives(road.platform.drives, layout);

    QVERIFY(road.start());
    Identif &window = *road.identif();
    QCOMPARE(window.Text9->text(), kind);
    QTEST(window.Check1->shown(), "tickShown");
    QTEST(window.Label2->shown(), "tickShown");
    // The scan reports a missing unit by message and a found one silently, so the expected list
    // follows from whether Text9 was written.
    const QStringList noUnit{QString::fromUtf8(kNoUnitMessage)};
    QCOMPARE(road.platform.messages.texts, kind == QLatin1String("Text9") ? noUnit : QStringList());

    // Drops the message of the start-up scan, so that what is compared next comes from the click
    // alone.
    road.platform.messages.texts.clear();
    window.Label1->click();
    // With no unit known the zone must show nothing at all; an empty list is expected, not a
    // message with empty text.
    QCOMPARE(road.platform.messages.texts, zoneMessage.isEmpty() ? QStringList() : QStringList{zoneMessage});
}

void TestIdentif::laterScansAndTheTick()
{
    SignInRoad road(/*scripted=*/true);
    FolderDrives &drives = road.platform.drives;
    // F: is laid out empty so that a marker can be put on it later without adding a drive.
    layDrives(drives, QStringLiteral("E2:Garmin\\GarminDevice.xml;F2:"));
    QVERIFY(road.start());
    Identif &window = *road.identif();
    QCOMPARE(window.Text9->text(), QStringLiteral("g"));

    // Ticking, unticking and ticking again: "old" stays.
    QCOMPARE(window.Text11->text(), QStringLiteral("Text11"));
    // The untick in the middle is the telling step: the box changes, yet Text11 is not set back.
    const QStringList expected{QStringLiteral("old"), QStringLiteral("old"), QStringLiteral("old")};
    QStringList seen;
    QList<bool> ticked;
    for (int i = 0; i < 3; ++i) {
        window.Check1->userClick();
        seen << window.Text11->text();
        ticked << window.Check1->isChecked();
    }
    QCOMPARE(seen, expected);
    QCOMPARE(ticked, QList<bool>({true, false, true}));

    // A TomTom found after the Garmin: "t", and the tick stays on screen.
    QVERIFY(QFile::remove(drives.realPath(QStringLiteral("E:\\Garmin\\GarminDevice.xml"))));
    drives.put(QStringLiteral("F:\\tomtom.ico"));
    // Runs the same scan as start-up, now on a window that already knows a unit.
    window.materiel();
    QCOMPARE(window.Text9->text(), QStringLiteral("t"));
    QVERIFY(window.Check1->shown());
    QVERIFY(window.Label2->shown());
    QVERIFY(road.platform.messages.texts.isEmpty());

    // Nothing found after that: the message, and the earlier family stays.
    QVERIFY(QFile::remove(drives.realPath(QStringLiteral("F:\\tomtom.ico"))));
    window.materiel();
    // An unsuccessful scan reports but does not clear Text9. A later sign-in can therefore still
    // go out, as signInNeedsAUnitFoundOnce() shows.
    QCOMPARE(window.Text9->text(), QStringLiteral("t"));
    QCOMPARE(road.platform.messages.texts, QStringList{QString::fromUtf8(kNoUnitMessage)});
}

void TestIdentif::signInRequest_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("target");

    // Letters, digits and the signs - . _ ~ need no escape in a query and must arrive unchanged.
    QTest::newRow("plain") << "jean.dupont-2_~" << "Secret42" << "/listing.asp?login=jean.dupont-2_~&password=Secret42";
    // An "&" left bare would end the login and begin another key, hence %26. The blank goes as
    // %20, not as "+".
    QTest::newRow("ampersand and blank") << "a&b c" << "x" << "/listing.asp?login=a%26b%20c&password=x";
    // Accents travel as the server's Windows-1252 bytes; only a value with a
    // character outside that code page goes as UTF-8.
    QTest::newRow("query characters and accents") << "q?=/" << QString::fromUtf8("mé+#")
                                                  << "/listing.asp?login=q%3F%3D%2F&password=m%E9%2B%23";
    // One byte for each accented letter: é is E9, è is E8 and ç is E7 in Windows-1252.
    QTest::newRow("accented login") << QString::fromUtf8("hélène") << QString::fromUtf8("françois")
                                    << "/listing.asp?login=h%E9l%E8ne&password=fran%E7ois";
    // The euro sign does exist in Windows-1252, as byte 80, so this value does not fall back to
    // UTF-8.
    QTest::newRow("euro sign") << QString::fromUtf8("€") << "pw" << "/listing.asp?login=%80&password=pw";
    // The encoding is chosen for each value by itself. The ő is not in Windows-1252, so the login
    // goes as UTF-8 with C5 91, while the password in the same request stays at the single byte
    // E9.
    QTest::newRow("outside Windows-1252") << QString::fromUtf8("Ződ") << QString::fromUtf8("é")
                                          << "/listing.asp?login=Z%C5%91d&password=%E9";
    // Empty boxes are still sent, and both keys stay in the address with nothing after the equals
    // sign.
    QTest::newRow("empty") << "" << "" << "/listing.asp?login=&password=";
}

void TestIdentif::signInRequest()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, target);
    SignInRoad road;
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    QVERIFY(road.start());
    // The start-up traffic must be over before the targets are cleared. A start-up request
    // arriving late would otherwise be counted among the two expected from the sign-in.
    QVERIFY(road.waitForPages(1));
    QVERIFY(road.platform.server.waitForTargetCount(2));
    road.platform.server.clearTargets();

    road.signIn(login, password);
    // Text5 is marked as the request is sent, so it can be read at once without waiting for the
    // server.
    QCOMPARE(road.identif()->Text5->text(), QStringLiteral("ok"));
    QVERIFY(road.platform.server.waitForTargetCount(2));
    // A sign-in sends two requests, and the login and password go with the first only; the folder
    // list is asked for without keys.
    QCOMPARE(sorted(road.platform.server.targets()), sorted({target, QStringLiteral("/listing-dossiers-tomtom.asp")}));
}

void TestIdentif::signInNeedsAUnitFoundOnce()
{
    SignInRoad road(/*scripted=*/true);
    FolderDrives &drives = road.platform.drives;
    // A drive without any file, so that the start-up scan finds no unit and a marker can be added
    // later.
    drives.addDrive(QLatin1Char('E'));
    QVERIFY(road.start());
    const QStringList startUpSignIn{road.url("listing.asp")};
    const QStringList startUpList{road.url("listing-dossiers-tomtom.asp")};
    // The views keep every address they were sent to. The lists below therefore grow from this
    // first keyless entry, and comparing them whole also catches requests that should not have
    // been made.
    QCOMPARE(road.view1()->navigations, startUpSignIn);

    // No unit known: the scan's message, nothing sent, the mark unchanged.
    road.platform.messages.texts.clear();
    // Signing in starts with a scan of the drives. With Text9 never written, that scan's failure
    // stops the sign-in before either view is used.
    road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
    QCOMPARE(road.platform.messages.texts, QStringList{QString::fromUtf8(kNoUnitMessage)});
    QCOMPARE(road.view1()->navigations, startUpSignIn);
    QCOMPARE(road.view2()->navigations, startUpList);
    QCOMPARE(road.identif()->Text5->text(), QStringLiteral("Text5"));

    // Plugged in: sign-in page, then the folder list.
    drives.put(QStringLiteral("E:\\tomtom.ico"));
    // The scan made by this sign-in is what discovers the unit; no separate step is needed after
    // plugging in.
    road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
    const QString signIn = road.url("listing.asp") + QStringLiteral("?login=jean&password=pw");
    QCOMPARE(road.view1()->navigations, startUpSignIn + QStringList{signIn});
    QCOMPARE(road.view2()->navigations, startUpList + startUpList);

    // Unplugged again: the message, and the request goes all the same.
    QVERIFY(QFile::remove(drives.realPath(QStringLiteral("E:\\tomtom.ico"))));
    road.platform.messages.texts.clear();
    road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
    QCOMPARE(road.platform.messages.texts, QStringList{QString::fromUtf8(kNoUnitMessage)});
    QCOMPARE(road.view1()->navigations, startUpSignIn + QStringList({signIn, signIn}));
}

void TestIdentif::answers_data()
{
    QTest::addColumn<QString>("answerText");
    QTest::addColumn<QString>("shown");        // the window the answer puts on screen
    QTest::addColumn<QString>("accountText");  // Droits.Label1 afterwards
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("navigated");    // the sign-in view's next page
    QTest::addColumn<QString>("opened");       // the user's browser
    QTest::addColumn<bool>("ended");

    // The login "a&b c" and the password "x/y" as they must appear in an address: %26, %20 and %2F
    // stand for the three characters that cannot go bare.
    const QString keys = QStringLiteral("?login=a%26b%20c&password=x%2Fy");
    // The rows share one layout: the verdict comes first, characters 4 and 5 of a "oui" answer are
    // the version, and the account text begins at character 7. In "oui10gDupont Transports" the
    // sixth character, g, leads to gab; with t in its place the answer leads to Droits and the
    // equipment request.
    QTest::newRow("valid, vehicle step") << "oui10gDupont Transports" << "gab" << "Dupont Transports"
                                         << QStringList() << "" << "" << false;
    QTest::newRow("valid") << "oui10tMartin & Fils" << "Droits" << "Martin & Fils" << QStringList()
                           << "materiel2.asp" + keys << "" << false;
    // Nothing follows the sixth character. The label must then be emptied, not left at its design
    // text.
    QTest::newRow("valid, no account text") << "oui10t" << "Droits" << "" << QStringList()
                                            << "materiel2.asp" + keys << "" << false;
    // The renewal page goes to the user's browser, not to the sign-in view, and the program ends
    // after it.
    QTest::newRow("expired") << "echu10Client" << "echu" << "Client" << QStringList() << ""
                             << "echu.asp" + keys << true;
    // A refusal still writes its account text, although no window is put on screen.
    QTest::newRow("refused") << "non10tClient" << "" << "Client"
                             << QStringList{QString::fromUtf8(kRefusalMessage)} << "" << "" << false;
    // An empty page is taken as a refusal. The tests that serve an empty equipment page use this,
    // as reading that page by mistake would produce a second message.
    QTest::newRow("refused, empty page") << "" << "" << "" << QStringList{QString::fromUtf8(kRefusalMessage)}
                                         << "" << "" << false;
}

void TestIdentif::answers()
{
    QFETCH(QString, answerText);
    QFETCH(QString, shown);
    QFETCH(QString, navigated);
    QFETCH(QString, opened);
    QFETCH(bool, ended);
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.signedIn(QStringLiteral("a&b c"), QStringLiteral("x/y")));
    // Seeing the design text "Start" first proves that the caption compared later was written by
    // the answer.
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Start"));
    Identif *window = road.identif();
    ScriptedBrowserView *view = road.view1();
    // Remembers the addresses visited so far, so that mid(before.size()) leaves only those caused
    // by the answer.
    const QStringList before = view->navigations;
    road.timeline.events.clear();
    road.platform.messages.texts.clear();
    // Elapsed time comes from the platform's clock, so the test can state exactly how far an
    // answer moves it.
    const qint64 clockBefore = road.platform.clock.elapsed();

    road.answer(answerText);

    QStringList shownNow;
    // All the windows an answer could show are looked at, not just the expected one, so an extra
    // window fails the comparison as well.
    for (FormId id : {FormId::Identif, FormId::gab, FormId::Droits, FormId::echu}) {
        if (road.timeline.wasShown(id))
            shownNow << formName(id);
    }
    QCOMPARE(shownNow, shown.isEmpty() ? QStringList() : QStringList{shown});
    QTEST(road.platform.messages.texts, "messages");
    QCOMPARE(view->navigations.mid(before.size()),
             navigated.isEmpty() ? QStringList() : QStringList{road.platform.server.baseUrl() + navigated});
    QCOMPARE(road.platform.shell.openedUrls,
             opened.isEmpty() ? QStringList() : QStringList{road.platform.server.baseUrl() + opened});
    QCOMPARE(road.platform.programEnded(), ended);
    // Once the program has ended no window is loaded, and the checks further down need the loaded
    // windows. This branch therefore confirms the pause of 5 and returns.
    if (ended) {
        QVERIFY(!road.forms().anyLoaded());
        QCOMPARE(road.platform.clock.elapsed() - clockBefore, qint64(5));
        return;
    }
    // An answer that does not end the program must not pause at all.
    QCOMPARE(road.platform.clock.elapsed(), clockBefore);
    QTEST(road.forms().form<Droits>().Label1->caption(), "accountText");
    QVERIFY(road.forms().form<Droits>().Label1->textFormat() == Qt::PlainText);
    // A refusal lets the next answer be read; otherwise this one was the last.
    QCOMPARE(window->Text8->text(), shown.isEmpty() ? QStringLiteral("1") : QStringLiteral("2"));

    // The page of the equipment request is not read as an answer.
    if (!navigated.isEmpty()) {
        // Had this page been read, it would have changed the account text and shown gab. Both are
        // checked because either could go wrong by itself.
        road.answer(QStringLiteral("oui10gAutre texte"));
        QTEST(road.forms().form<Droits>().Label1->caption(), "accountText");
        QVERIFY(!road.timeline.wasShown(FormId::gab));
    }
}

void TestIdentif::exitWhileTheEquipmentPageIsSent()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.signedIn(QStringLiteral("jean"), QStringLiteral("pw")));
    ScriptedBrowserView *view = road.view1();
    // Taken before the answer, so that a window loaded again after the exit shows up as a higher
    // count.
    const int loads = road.timeline.loads;

    // The exit, clicked while the answer handler lets events run.
    QTimer::singleShot(0, road.identif(), [&road] { road.identif()->Label7->click(); });
    road.answer(QStringLiteral("oui10tClient"));
    // The equipment request had already been sent when the exit took effect; what must not follow
    // is the showing of Droits.
    QCOMPARE(view->navigations.last(), road.url("materiel2.asp") + QStringLiteral("?login=jean&password=pw"));
    QVERIFY(road.platform.programEnded());
    QVERIFY(!road.forms().anyLoaded());
    // Asking the registry for a window that is gone would load it anew, so an unchanged count
    // shows that the handler stopped using the forms after the exit.
    QCOMPARE(road.timeline.loads, loads);
    QVERIFY(!road.timeline.wasShown(FormId::Droits));
}

void TestIdentif::refusalThenSecondSignIn()
{
    SignInRoad road;
    layDrives(road.platform.drives, QStringLiteral("E2:Garmin\\GarminDevice.xml"));
    QVERIFY(road.start());
    QVERIFY(road.waitForPages(1));
    QVERIFY(road.platform.server.waitForTargetCount(2));

    road.signIn(QStringLiteral("jean"), QStringLiteral("faux"));
    // The second page is the refused sign-in; the first was the start-up page.
    QVERIFY(road.waitForPages(2));
    QCOMPARE(road.platform.messages.texts, QStringList{QString::fromUtf8(kRefusalMessage)});
    // The refusal leaves the counter at "1", the value it had after the start-up page, so the next
    // page is once more taken as the answer. An accepted answer leaves it at "2".
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("1"));

    // Corrected, signed in again: this answer is read too.
    road.platform.server.setBody(QStringLiteral("listing.asp"), "oui10tJean Routier");
    road.signIn(QStringLiteral("jean"), QStringLiteral("vrai"));
    QVERIFY(road.platform.waitUntil([&] { return road.timeline.wasShown(FormId::Droits); }));
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Jean Routier"));
    QVERIFY(road.platform.waitUntil([&] {
        return road.platform.server.targets().contains(QStringLiteral("/materiel2.asp?login=jean&password=vrai"));
    }));
    // Its page completes and is ignored.
    QVERIFY(road.waitForPages(4));
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Jean Routier"));
    QVERIFY(!road.timeline.wasShown(FormId::gab));
    // The question mark in the filter leaves out the keyless start-up request, whose address has
    // no query.
    const QStringList signIns = road.platform.server.targets().filter(QStringLiteral("/listing.asp?"));
    QCOMPARE(signIns, QStringList({QStringLiteral("/listing.asp?login=jean&password=faux"),
                                   QStringLiteral("/listing.asp?login=jean&password=vrai")}));
    QCOMPARE(road.platform.messages.texts.size(), 1);
}

// The keyless start-up page fails or stalls; the sign-in that follows must be
// read as the answer it is.
void TestIdentif::signInAfterAFailedStartUpPage_data()
{
    QTest::addColumn<FixtureAnswer>("startUp");
    QTest::addColumn<QString>("answerText");
    // The window's identifier is carried as an int and turned back into a FormId in the test, so
    // no further type has to be declared to Qt.
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("pages");   // pages the sign-in view completes: the answer, the equipment page

    // Two faults and two answers give four rows. A "t" answer is followed by the equipment page,
    // so two pages complete; a "g" answer sends no such request, so only one does.
    for (const auto &fault : startUpFaults()) {
        QTest::newRow(qPrintable(fault.first + QStringLiteral(", valid")))
            << fault.second << "oui10tJean Routier" << int(FormId::Droits) << 2;
        QTest::newRow(qPrintable(fault.first + QStringLiteral(", vehicle step")))
            << fault.second << "oui10gJean Routier" << int(FormId::gab) << 1;
    }
}

void TestIdentif::signInAfterAFailedStartUpPage()
{
    QFETCH(FixtureAnswer, startUp);
    QFETCH(QString, answerText);
    QFETCH(int, shown);
    QFETCH(int, pages);
    SignInRoad road;
    QVERIFY(startWithFailedStartUpPage(road, startUp));

    // Changed only after the start-up request has had its faulty answer, so that the new body is
    // served to the sign-in alone.
    road.platform.server.setBody(QStringLiteral("listing.asp"), answerText.toUtf8());
    road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
    QVERIFY(road.platform.waitUntil([&] { return road.timeline.wasShown(FormId(shown)); }));
    // The failed start-up page is not in this count, so the sign-in answer is page one here and
    // not page two.
    QVERIFY(road.waitForPages(pages));
    if (FormId(shown) == FormId::Droits) {
        // The equipment page, which would read as a refusal, has completed.
        QVERIFY(road.platform.server.targets().contains(QStringLiteral("/materiel2.asp?login=jean&password=pw")));
    }
    // The equipment page is empty and would bring the refusal message if it were read as an
    // answer, so the absence of messages shows it was passed over.
    QVERIFY(road.platform.messages.texts.isEmpty());
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Jean Routier"));
    // The counter stood at "0" before the sign-in, not "1", and still has to end at "2". A count
    // of completed pages alone would leave it too low and the next page would be read.
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("2"));
    QCOMPARE(road.timeline.wasShown(FormId::gab), FormId(shown) == FormId::gab);

    // As after a start-up page: a later sign-in is sent, its answer ignored.
    road.platform.server.setBody(QStringLiteral("listing.asp"), "non10tAutre");
    road.signIn(QStringLiteral("jean"), QStringLiteral("faux"));
    QVERIFY(road.waitForPages(pages + 1));
    QVERIFY(road.platform.messages.texts.isEmpty());
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Jean Routier"));
}

void TestIdentif::refusalAfterAFailedStartUpPage_data()
{
    QTest::addColumn<FixtureAnswer>("startUp");
    for (const auto &fault : startUpFaults())
        QTest::newRow(qPrintable(fault.first)) << fault.second;
}

void TestIdentif::refusalAfterAFailedStartUpPage()
{
    QFETCH(FixtureAnswer, startUp);
    SignInRoad road;
    QVERIFY(startWithFailedStartUpPage(road, startUp));
    const QStringList refusal{QString::fromUtf8(kRefusalMessage)};

    road.platform.server.setBody(QStringLiteral("listing.asp"), "non10tClient");
    road.signIn(QStringLiteral("jean"), QStringLiteral("faux"));
    QVERIFY(road.waitForPages(1));
    QCOMPARE(road.platform.messages.texts, refusal);
    // The same value as after a refusal that followed a good start-up page, so from here on both
    // cases run alike.
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("1"));

    // The next sign-in is read, and its equipment page is not.
    road.platform.server.setBody(QStringLiteral("listing.asp"), "oui10tJean Routier");
    road.signIn(QStringLiteral("jean"), QStringLiteral("vrai"));
    QVERIFY(road.platform.waitUntil([&] { return road.timeline.wasShown(FormId::Droits); }));
    // Three pages: the refusal, the accepted answer and its equipment page. The start-up page
    // never completed.
    QVERIFY(road.waitForPages(3));
    // Still the one message from the first attempt; a second would mean that the empty equipment
    // page had been read.
    QCOMPARE(road.platform.messages.texts, refusal);
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Jean Routier"));
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("2"));
}

void TestIdentif::accountTextAsWritten_data()
{
    // Raw bytes and not a QString, because the rows are about how the bytes of the answer are
    // decoded.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("accountText");

    const QString oeuvre = QStringLiteral("Transports L’œuvre à 5 € …");
    // In Windows-1252, 92 is the curly apostrophe, 9C the œ, E0 the à, 80 the euro and 85 the
    // ellipsis. A \x escape takes in every hexadecimal digit that follows it, so the next
    // character must not be one; here u and a blank end the escapes.
    QTest::newRow("windows-1252, no charset")
        << QByteArray("oui10tTransports L\x92\x9cuvre \xe0 5 \x80 \x85") << QByteArray("text/plain") << oeuvre;
    // The same text as UTF-8 with no charset named: the encoding has to be recognised from the
    // bytes. Read as Windows-1252, E2 80 99 would come out as three characters in place of one
    // apostrophe.
    QTest::newRow("utf-8, no charset")
        << QByteArray("oui10tTransports L\xe2\x80\x99\xc5\x93uvre \xc3\xa0 5 \xe2\x82\xac \xe2\x80\xa6")
        << QByteArray("text/plain") << oeuvre;
    QTest::newRow("utf-8, named")
        << QByteArray("oui10tTransports L\xe2\x80\x99\xc5\x93uvre \xc3\xa0 5 \xe2\x82\xac \xe2\x80\xa6")
        << QByteArray("text/plain; charset=utf-8") << oeuvre;
    // Markup characters read as sent, and are never taken as markup; a
    // character reference the server wrote reads as its character.
    QTest::newRow("markup characters") << QByteArray("oui10tMartin & Fils <b>Transports</b> > &amp;")
                                       << QByteArray("text/plain")
                                       << QStringLiteral("Martin & Fils <b>Transports</b> > &");
    QTest::newRow("server-written ampersand") << QByteArray("oui10tMartin &amp; Fils") << QByteArray("text/plain")
                                              << QStringLiteral("Martin & Fils");
    // Decimal 233 and hexadecimal E9 are the same number, so both forms of reference must give é.
    QTest::newRow("server-written numeric reference") << QByteArray("oui10tSoci&#233;t&#xE9;")
                                                      << QByteArray("text/plain") << QStringLiteral("Société");
    QTest::newRow("server-written quotes") << QByteArray("oui10t&quot;Dupont&quot; &lt;b&gt;")
                                           << QByteArray("text/plain") << QStringLiteral("\"Dupont\" <b>");
    // References to 128 .. 159 read as a browser reads them: the Windows-1252
    // character of that byte; an unassigned byte keeps its control character.
    QTest::newRow("reference to a Windows-1252 quote") << QByteArray("oui10tL&#146;H\xf4te")
                                                       << QByteArray("text/plain") << QStringLiteral("L’Hôte");
    QTest::newRow("hexadecimal reference to the euro") << QByteArray("oui10t5 &#x80;") << QByteArray("text/plain")
                                                       << QStringLiteral("5 €");
    // 129 is hexadecimal 81, one of the bytes Windows-1252 leaves unassigned, so it reads as
    // U+0081.
    QTest::newRow("reference to an unassigned byte") << QByteArray("oui10tA&#129;B") << QByteArray("text/plain")
                                                     << QStringLiteral("A\u0081B");
    // Four ways to miss: an unknown name, a reference with no digits, a number one past the last
    // Unicode code point 10FFFF, and a known name without its semicolon. A bare "&" closes the
    // row. All must come through unchanged.
    QTest::newRow("no known reference stays text") << QByteArray("oui10t&foo; &#; &#x110000; &amp &")
                                                   << QByteArray("text/plain")
                                                   << QStringLiteral("&foo; &#; &#x110000; &amp &");
}

void TestIdentif::accountTextAsWritten()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    SignInRoad road;
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    QVERIFY(road.start());
    // The start-up page has to be complete before the answer is replaced; otherwise the text under
    // test could be served as the first page.
    QVERIFY(road.waitForPages(1));

    road.platform.server.setAnswer(QStringLiteral("listing.asp"),
                                   FixtureAnswer{200, body, FixtureAnswer::Mode::Normal, contentType});
    road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
    QVERIFY(road.platform.waitUntil([&] { return road.timeline.wasShown(FormId::Droits); }));
    const Label &label = *road.forms().form<Droits>().Label1;
    QTEST(label.caption(), "accountText");
    // The caption alone does not show how it is drawn. With another text format a "<b>" in an
    // account name could be taken as markup.
    QVERIFY(label.textFormat() == Qt::PlainText);
}

// Each row is the first page with content that the sign-in view completes,
// here the keyless start-up page, served over HTTP.
void TestIdentif::versionOffer_data()
{
    // The expected account texts of the short rows follow from cutting the escaped text at
    // character 7 and then reading the references. "<p>" is escaped as "&lt;p&gt;", whose
    // characters from the seventh on are "gt;". "ou<>" becomes "ou&lt;&gt;", which leaves "&gt;"
    // and reads as ">".
    QTest::addColumn<QString>("firstPage");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("pagerShown");     // the page was a valid answer and was acted on
    QTest::addColumn<QString>("accountText");

    // Too short to hold a version: the places would fall in the closing tag.
    QTest::newRow("empty page") << "" << false << false << "";
    QTest::newRow("one character") << "o" << false << false << "";
    // Three characters hold no version, so no offer is made, but the verdict is complete and the
    // page is acted on as valid.
    QTest::newRow("oui alone") << "oui" << false << true << "";
    QTest::newRow("non alone") << "non" << false << false << "";
    // Characters 4 and 5 are "11", which is above 10 and brings the offer. The verdict "oui" is
    // then not acted on.
    QTest::newRow("11") << "oui11tStart" << true << false << "";
    QTest::newRow("10") << "oui10tStart" << false << true << "Start";
    QTest::newRow("09") << "oui09tStart" << false << true << "Start";
    // "9x" counts as newer than "10" because the comparison goes character by character and 9
    // sorts after 1. Compared the same way, "09" in the row above is older, as 0 sorts before 1.
    QTest::newRow("beginning with 9: text comparison") << "oui9xtStart" << true << false << "";
    // Short answer texts whose markup escapes make the markup long enough.
    QTest::newRow("<p>") << "<p>" << false << false << "gt;";
    QTest::newRow("&&") << "&&" << false << false << "amp;";
    QTest::newRow("<<") << "<<" << false << false << "t;";
    QTest::newRow("ou<>") << "ou<>" << false << false << ">";
    // The version is the answer text's own characters 4 and 5, not the
    // escapes' characters at markup places 25-26.
    QTest::newRow("&&&&&") << "&&&&&" << false << false << "amp;&&&";
    QTest::newRow("a&b09") << "a&b09" << false << false << "b09";
    // Characters 4 and 5 of the text itself are "11", so the offer is made. In the row above they
    // are "09", and the part from character 7 of "a&amp;b09" is "b09".
    QTest::newRow("<<<11") << "<<<11" << true << false << "";
}

void TestIdentif::versionOffer()
{
    QFETCH(QString, firstPage);
    QFETCH(bool, offered);
    QFETCH(bool, pagerShown);
    SignInRoad road;
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    // Set before the start, since in this test the start-up page itself is the page under
    // examination.
    road.platform.server.setBody(QStringLiteral("listing.asp"), firstPage.toUtf8());
    QVERIFY(road.start());
    QVERIFY(road.waitForPages(1));

    // Declined, or not offered.
    const QStringList offer{QString::fromUtf8(kOfferMessage)};
    QCOMPARE(road.platform.messages.texts, offered ? offer : QStringList());
    // The mark is "ok" in every row, the empty page included: a page with content settles the test
    // whether or not it brought an offer.
    QCOMPARE(road.identif()->Text7->text(), QStringLiteral("ok"));
    QCOMPARE(road.timeline.wasShown(FormId::Droits), pagerShown);
    // Nothing of a page that brought the offer is acted on; any other wrote
    // its account text.
    QCOMPARE(road.forms().isLoaded(FormId::Droits), !offered);
    if (!offered)
        QTEST(road.forms().form<Droits>().Label1->caption(), "accountText");
    if (pagerShown) {
        // The equipment request leaves after the window is shown and reaches the server on its own
        // time, so it is awaited rather than checked at once.
        QVERIFY(road.platform.waitUntil([&] {
            return !road.platform.server.targets().filter(QStringLiteral("/materiel2.asp")).isEmpty();
        }));
    }
    QVERIFY(road.platform.shell.openedUrls.isEmpty());
    QVERIFY(!road.platform.programEnded());
    // A valid first page has already been taken as the answer, so a further sign-in would be
    // ignored and the remaining part does not apply.
    if (pagerShown)
        return;

    // The test is made once: a newer version on the sign-in answer brings no offer.
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("1"));
    // "99" would bring an offer on a first page. Here the message list must stay as it was and the
    // answer must be acted on normally.
    road.platform.server.setBody(QStringLiteral("listing.asp"), "oui99tClient");
    road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
    QVERIFY(road.platform.waitUntil([&] { return road.timeline.wasShown(FormId::Droits); }));
    QCOMPARE(road.platform.messages.texts, offered ? offer : QStringList());
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Client"));
}

void TestIdentif::pageWithoutChildNodesLeavesTheVersionTest()
{
    SignInRoad road(/*scripted=*/true);
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    QVERIFY(road.start());

    // The page counts, and leaves the test to the next page.
    road.view1()->complete(QString(), /*withChildNodes=*/false);
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("1"));
    QCOMPARE(road.identif()->Text7->text(), QStringLiteral("Text7"));
    QVERIFY(!road.forms().isLoaded(FormId::Droits));

    // The second page is now the first with content, so it gets the version test and brings the
    // offer, with the counter going on to "2".
    road.answer(QStringLiteral("oui11tStart"));
    QCOMPARE(road.platform.messages.texts, QStringList{QString::fromUtf8(kOfferMessage)});
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("2"));
}

void TestIdentif::expiredFirstPageRunsTheExpiredPath()
{
    SignInRoad road(/*scripted=*/true);
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    QVERIFY(road.start());
    // Fills the two boxes without sending a sign-in. The first page to arrive is then the expired
    // answer, and the renewal address has login and password to carry.
    road.type(QStringLiteral("jean"), QStringLiteral("pw"));
    const qint64 clockBefore = road.platform.clock.elapsed();

    road.answer(QStringLiteral("echu10Client"));
    // Neither a refusal nor a version offer may appear: an expired answer goes its own way even
    // when it is the first page.
    QVERIFY(road.platform.messages.texts.isEmpty());
    QVERIFY(road.timeline.wasShown(FormId::echu));
    QCOMPARE(road.platform.clock.elapsed() - clockBefore, qint64(5));
    QCOMPARE(road.platform.shell.openedUrls,
             QStringList{road.url("echu.asp") + QStringLiteral("?login=jean&password=pw")});
    QVERIFY(road.platform.programEnded());
    QVERIFY(!road.forms().anyLoaded());
}

void TestIdentif::versionOfferAccepted()
{
    SignInRoad road(/*scripted=*/true);
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    // The reply has to be waiting before the page arrives, because the question is asked while the
    // page is being handled. In versionOffer() no reply is set and the offer counts as declined.
    road.platform.messages.yesNoAnswers = {true};
    QVERIFY(road.start());
    // Loads gab beforehand, so that ending the program has a second window to unload besides the
    // sign-in window.
    road.folderList(QStringLiteral("xCarte@"));
    QVERIFY(road.forms().isLoaded(FormId::gab));

    road.answer(QStringLiteral("oui11tClient"));
    QCOMPARE(road.platform.messages.texts, QStringList{QString::fromUtf8(kOfferMessage)});
    // The installation page is opened in the user's browser without login or password.
    QCOMPARE(road.platform.shell.openedUrls, QStringList{road.url("installb.asp")});
    QVERIFY(road.platform.programEnded());
    QVERIFY(!road.forms().anyLoaded());
}

void TestIdentif::pageAfterSignInIsIgnored()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.signedIn(QStringLiteral("jean"), QStringLiteral("pw")));
    road.answer(QStringLiteral("oui10gPremier"));
    road.folderList(QStringLiteral("xAncien@"));
    QVERIFY(road.timeline.wasShown(FormId::gab));

    // Signing in again sends both requests again...
    road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
    // Three addresses in each view: start-up, first sign-in and second sign-in. The "g" answer
    // sent no equipment request that would make a fourth in the first view.
    QCOMPARE(road.view1()->navigations.size(), 3);
    QCOMPARE(road.view2()->navigations.size(), 3);
    // ...the answer is ignored whatever it holds, the folder list is read again.
    road.timeline.events.clear();
    // Read as answers, these would have ended the program or shown the refusal. They come one
    // after the other to show that an ignored page does not make the next one count.
    road.answer(QStringLiteral("echu10Autre"));
    road.answer(QStringLiteral("non10Autre"));
    road.folderList(QStringLiteral("xNouveau@"));
    QVERIFY(road.timeline.events.isEmpty());
    QVERIFY(!road.platform.programEnded());
    QCOMPARE(road.identif()->Text8->text(), QStringLiteral("2"));
    QCOMPARE(road.forms().form<Droits>().Label1->caption(), QStringLiteral("Premier"));
    // Of the list "xNouveau@" the box shows "Nouveau": the first character is dropped and the "@"
    // closes the name. The earlier "Ancien" must have been replaced.
    QCOMPARE(road.forms().form<gab>().Text4->text(), QStringLiteral("Nouveau"));
}

void TestIdentif::exitZoneDuringThePause_data()
{
    QTest::addColumn<bool>("clickAsEvent");
    // Inside a wait, a click delivered as a window event unloads the window
    // and lets it be deleted before the pause ends.
    QTest::newRow("click within the wait") << false;
    QTest::newRow("click as a window event") << true;
}

void TestIdentif::exitZoneDuringThePause()
{
    QFETCH(bool, clickAsEvent);
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.signedIn(QStringLiteral("jean dupont"), QStringLiteral("pw")));
    road.folderList(QStringLiteral("xCarte@"));
    // The window and its views may be deleted while the test still holds them. QPointer turns null
    // in that case, where a plain pointer would be left dangling.
    const QPointer<Identif> window = road.identif();
    const QPointer<ScriptedBrowserView> signInView = road.view1();
    const QPointer<ScriptedBrowserView> folderView = road.view2();
    // Stays at -1 if the exit is never clicked, which the later check for a value above 0 would
    // reveal.
    int loadsAtExit = -1;
    const auto exit = [&] {
        window->Label7->click();
        loadsAtExit = road.timeline.loads;
        QVERIFY(!road.forms().anyLoaded());
    };
    // The pause lasts until 5, so the click at 2 falls inside it and the folder list at 4 comes
    // after the exit.
    road.platform.clock.atElapsed(2, [&] {
        if (clickAsEvent)
            QTimer::singleShot(0, window, exit);
        else
            exit();
    });
    // A folder list still arriving for the closed window loads nothing.
    road.platform.clock.atElapsed(4, [&] {
        // In one of the rows the view may already be deleted by now, and then there is nothing
        // left to deliver to.
        if (folderView)
            folderView->complete(renderBareText(QStringLiteral("xTard@")));
    });

    // The answer arrives as an event, as the view's would.
    QTimer::singleShot(0, signInView, [&] { signInView->complete(renderBareText(QStringLiteral("echu10Client"))); });
    // The answer is handled from the event loop, so the test has to let events run until the
    // renewal page has been opened.
    QVERIFY(road.platform.waitUntil([&] { return !road.platform.shell.openedUrls.isEmpty(); }));
    // The exit does not cut the pause short: the page is opened at 5 although the window closed at
    // 2.
    QCOMPARE(road.platform.clock.elapsed(), qint64(5));
    QVERIFY(loadsAtExit > 0);
    QCOMPARE(road.timeline.loads, loadsAtExit);   // no window loaded again
    // The login and password still reach the address although the window holding the boxes was
    // closed before the pause ended.
    QCOMPARE(road.platform.shell.openedUrls,
             QStringList{road.url("echu.asp") + QStringLiteral("?login=jean%20dupont&password=pw")});
    // Two paths lead to the end of the program here, the exit zone and the expired answer, and the
    // end must be recorded once.
    QCOMPARE(road.platform.programEnds(), 1);
    QVERIFY(!road.forms().anyLoaded());
}

void TestIdentif::renewalTakesTheBoxesAsThePauseEnds()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.signedIn(QStringLiteral("jean"), QStringLiteral("pw")));
    // The sign-in window stays usable behind the notice: the user corrects the
    // login during the pause.
    road.platform.clock.atElapsed(3, [&road] { road.identif()->Text3->setText(QStringLiteral("jean dupont")); });

    road.answer(QStringLiteral("echu10Client"));
    QCOMPARE(road.platform.clock.elapsed(), qint64(5));
    QCOMPARE(road.platform.shell.openedUrls,
             QStringList{road.url("echu.asp") + QStringLiteral("?login=jean%20dupont&password=pw")});
    QVERIFY(road.platform.programEnded());
}

void TestIdentif::exitZoneLeavesTheDownloadWindow()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.start());
    road.folderList(QStringLiteral("xCarte@"));
    // Asking for a form loads it. All four windows the exit is to unload are thus present, and the
    // check in the loop below cannot pass merely because one was never loaded.
    road.forms().form<Droits>();
    road.forms().form<echu>();
    // A stand-in for the open download window: only its being loaded counts.
    road.forms().registerForm(FormId::Telecharge, [](FormRegistry &forms) -> Form * {
        return new Form(forms, FormId::Telecharge);
    });
    // Registering only stores the factory; this call creates the window and makes it count as
    // loaded.
    road.forms().form(FormId::Telecharge);

    road.identif()->Label7->click();
    for (FormId id : {FormId::Identif, FormId::gab, FormId::Droits, FormId::echu})
        QVERIFY2(!road.forms().isLoaded(id), qPrintable(formName(id)));
    QVERIFY(road.forms().isLoaded(FormId::Telecharge));
    // With one window still loaded the exit must not end the program. In the other exit tests
    // nothing remains loaded, and there it does end.
    QVERIFY(!road.platform.programEnded());
}

// Supplies main() with the application object the widgets need. As the class with Q_OBJECT is
// declared in a .cpp, the generated moc code has to be included after it, or its meta-object is
// missing at link time.
QTEST_MAIN(TestIdentif)
#include "test_identif.moc"
