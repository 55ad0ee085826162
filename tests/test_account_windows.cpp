// The account windows: the TomTom map-folder list kept in gab, the vehicle-size
// page, the terms-of-use pager and the expired-subscription notice.

#include "signin/folder_list.h"
#include "signin_road.h"

#include <QTimer>
#include <QtTest>

using namespace tarvel;
using namespace tarvel::test;

namespace {

// Design texts of the ten name boxes, Text4 to Text13. Each box starts out holding its own control
// name, so a box that no list has filled can be told apart from one that has.
QStringList designNames()
{
    QStringList names;
    for (int box = 4; box <= 13; ++box)
        names << QStringLiteral("Text%1").arg(box);
    return names;
}

// Reads the boxes by position, 1 to 10. Box 1 is the control Text4, so the result lines up index
// by index with designNames().
QStringList folderBoxes(gab &page)
{
    QStringList texts;
    for (int n = 1; n <= 10; ++n)
        texts << page.folderNameBox(n)->text();
    return texts;
}

// Ten boxes: the names given, then the design texts.
QStringList boxesWith(const QStringList &names)
{
    QStringList texts = designNames();
    // A "-" skips its box, which keeps the design text: {"A", "-", "B"} gives A, Text5, B, Text7
    // and so on up to Text13. The list may hold at most ten names, since texts[i] has no entry
    // beyond that.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i) != QLatin1String("-"))
            texts[i] = names.at(i);
    }
    return texts;
}

// The pager on screen, paged to its fifth notice.
Droits &pagerAtLastNotice(SignInRoad &road)
{
    Droits &pager = road.forms().form<Droits>();
    road.forms().show(FormId::Droits);
    // Four clicks on "Suivant" lead from notice 1 to notice 5, where "Installer" and "Quitter"
    // appear. This counts on a pager still at its first notice; one paged earlier would start
    // further on.
    for (int i = 0; i < 4; ++i)
        pager.Label613(0)->click();
    return pager;
}

// Runs the events until the map-folder list of a body has reached gab.
bool listArrives(SignInRoad &road, const QString &body)
{
    const QString cut = folderListCutText(renderBareText(body));
    // loadedForm gives null until the list has brought gab into being, whereas form would load the
    // page itself and spoil the check. A second list must differ from the first, or the text
    // already in Text3 would satisfy the wait at once.
    return road.platform.waitUntil([&] {
        gab *page = road.forms().loadedForm<gab>();
        return page && page->Text3->text() == cut;
    });
}

} // namespace

// Each test builds its own SignInRoad, so no window, clock or server state passes from one to the
// next. The scripted road is driven by answers the test hands over directly, and their effects are
// checked straight after the call. The plain road goes through the server double, so those tests
// wait for a request or a list to arrive before they compare. Each slot ending in _data supplies
// the rows for the slot of the same name.
class TestAccountWindows : public QObject {
    Q_OBJECT
private slots:
    void designState_data();
    void designState();
    void folderList_data();
    void folderList();
    void folderListWithoutChildNodes();
    void vehicleProfile_data();
    void vehicleProfile();
    void secondSuivantKeepsTheNotice();
    void exitWhileTheProfileIsSent();
    void pager_data();
    void pager();
    void pagerQuitEndsTheProgram_data();
    void pagerQuitEndsTheProgram();
    void installerOpensTheDownload();
    void expiredNoticeQuitDuringThePause();
    void frameCloseBox_data();
    void frameCloseBox();
    void exitsUnloadInOrder_data();
    void exitsUnloadInOrder();
};

void TestAccountWindows::designState_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QSize>("size");
    QTest::newRow("gab") << int(FormId::gab) << QSize(476, 430);
    QTest::newRow("Droits") << int(FormId::Droits) << QSize(479, 434);
    QTest::newRow("echu") << int(FormId::echu) << QSize(480, 434);
}

void TestAccountWindows::designState()
{
    QFETCH(int, window);
    SignInRoad road(/*scripted=*/true);
    // Asking for a form loads it without showing it, so the load handlers have run but the window
    // is still hidden. The values below are therefore those after loading, not purely the designed
    // ones.
    Form &form = road.forms().form(FormId(window));
    QCOMPARE(form.windowTitle(), QStringLiteral("Form1"));
    QTEST(form.size(), "size");
    QVERIFY(form.isHidden());

    switch (FormId(window)) {
    case FormId::gab: {
        gab &page = static_cast<gab &>(form);
        QCOMPARE(page.Label1->caption(),
                 QStringLiteral("Vous pouvez choisir de ne télécharger que les POI correspondant à votre "
                                "gabarit en renseigant le ou les champs Hauteur et/ou Tonnage ci-dessous et "
                                "en cliquant sur SUIVANT. Vous pouvez décider de ne renseigner que l'un ou "
                                "l'autre des champs, ou même aucun des deux.  "));
        QCOMPARE(page.Label3->caption(), QStringLiteral("GABARIT"));
        QCOMPARE(page.Label661(1)->caption(), QStringLiteral("Suivant"));
        QCOMPARE(page.Label661(1)->foreColor(), colours::white);
        QCOMPARE(page.Label3->foreColor(), colours::gold);
        QCOMPARE(page.Text3->text(), QStringLiteral("Text3"));
        QCOMPARE(folderBoxes(page), designNames());
        // The name boxes serve as storage for the folder list and stay invisible to the user.
        for (int n = 1; n <= 10; ++n)
            QVERIFY(!page.folderNameBox(n)->shown());
        QVERIFY(page.Text1->text().isEmpty() && page.Text1->shown());
        QCOMPARE(nextTabStop(page.Text1), page.Text2);
        break;
    }
    case FormId::Droits: {
        Droits &pager = static_cast<Droits &>(form);
        QCOMPARE(pager.Label3->caption(), QStringLiteral("Client : "));
        QCOMPARE(pager.Label1->caption(), QString());   // emptied at load
        QCOMPARE(pager.Label2->caption(), QString::fromUtf8(kDroitsNotices[0]));
        QCOMPARE(pager.Text1->text(), QStringLiteral("1"));
        QCOMPARE(pager.Label612(0)->caption(), QStringLiteral("Installer"));
        QCOMPARE(pager.Label100(1)->caption(), QStringLiteral("Quitter"));
        break;
    }
    // The cast relies on echu being the one window left. A row for another window needs its own
    // case above, or it would be cast to the wrong type.
    default: {
        echu &notice = static_cast<echu &>(form);
        QCOMPARE(notice.Label2->caption(), QString());
        QCOMPARE(notice.Label2->foreColor(), colours::gold);
        QCOMPARE(notice.Label613(0)->caption(), QStringLiteral("Quitter"));
        QVERIFY(notice.Label613(0)->shown());
        break;
    }
    }
}

void TestAccountWindows::folderList_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");   // a later answer, after a sign-in
    QTest::addColumn<QStringList>("boxes");

    // The leading x stands in for the first character of the answer, which is skipped. Names start
    // at the second character and each is closed by an @.
    QString twelve = QStringLiteral("x");
    QStringList ten;
    for (int i = 1; i <= 12; ++i) {
        twelve += QStringLiteral("Carte%1@").arg(i);
        if (i <= 10)
            ten << QStringLiteral("Carte%1").arg(i);
    }
    // Splits into A and B for boxes 1 and 2; boxes 3 to 10 keep Text6 to Text13.
    QTest::newRow("two names") << "xA@B@" << "" << boxesWith({"A", "B"});
    QTest::newRow("leading @ is never read") << "@A@" << "" << boxesWith({"A"});
    QTest::newRow("twelve names keep ten") << twelve << "" << ten;
    // An empty field still uses up its position: B lands in box 3, and box 2 keeps Text5 instead
    // of being blanked.
    QTest::newRow("empty field leaves its box") << "xA@@B@" << "" << boxesWith({"A", "-", "B"});
    // The list is read from the page's markup, where & is written as &amp;, and it is stored
    // without being decoded. The blank before the closing @ is part of the name.
    QTest::newRow("ampersand arrives escaped, blanks kept") << "xA&B C @" << "" << boxesWith({"A&amp;B C "});
    // The run of 9995 letters pushes its closing @ out of the range that is searched. Neither the
    // long name nor the Z after it is stored, so box 2 keeps Text5 and box 3 keeps Text6.
    QTest::newRow("@ past position 10000")
        << QStringLiteral("xA@") + QString(9995, QLatin1Char('N')) + QStringLiteral("@Z@") << ""
        << boxesWith({"A"});
    // Boxes are overwritten one by one and not cleared first, so after A, B, C a list holding just
    // D leaves B and C in place.
    QTest::newRow("shorter second answer leaves the later boxes")
        << "xA@B@C@" << "xD@" << boxesWith({"D", "B", "C"});
    // Here the empty field comes first: box 1 keeps A from the earlier answer, while E replaces B
    // in box 2.
    QTest::newRow("empty field of a second answer keeps the earlier name")
        << "xA@B@" << "x@E@" << boxesWith({"A", "E"});
}

void TestAccountWindows::folderList()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    SignInRoad road;
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    // The body has to be in place before start, which leads to the first request for the list.
    road.platform.server.setBody(QStringLiteral("listing-dossiers-tomtom.asp"), first.toUtf8());
    QVERIFY(road.start());
    QVERIFY(listArrives(road, first));
    if (!second.isEmpty()) {
        road.platform.server.setBody(QStringLiteral("listing-dossiers-tomtom.asp"), second.toUtf8());
        // Signing in again fetches the list a second time, into the same gab page. That is how the
        // rows with a second answer see what the first one left behind.
        road.signIn(QStringLiteral("jean"), QStringLiteral("pw"));
        QVERIFY(listArrives(road, second));
    }
    QTEST(folderBoxes(road.forms().form<gab>()), "boxes");
    // Filling the boxes loads gab but must not bring it on screen.
    QVERIFY(!road.timeline.wasShown(FormId::gab));
}

void TestAccountWindows::folderListWithoutChildNodes()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.start());
    // A page whose body has no child nodes counts as no list at all, so gab is not even loaded for
    // it.
    road.view2()->complete(renderBareText(QStringLiteral("xA@")), /*withChildNodes=*/false);
    QVERIFY(!road.forms().isLoaded(FormId::gab));

    // Once a proper list is held, a page without child nodes must leave it alone: A stays and B is
    // never stored. Text3 also shows that the stored text runs up to and including the closing
    // body tag.
    road.folderList(QStringLiteral("xA@"));
    road.view2()->complete(renderBareText(QStringLiteral("xB@")), /*withChildNodes=*/false);
    gab &page = road.forms().form<gab>();
    QCOMPARE(page.Text3->text(), QStringLiteral("xA@</BODY>"));
    QCOMPARE(page.Text4->text(), QStringLiteral("A"));
}

void TestAccountWindows::vehicleProfile_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("target");

    const QString garmin = QStringLiteral("E2:Garmin\\GarminDevice.xml");
    const QString tomtom = QStringLiteral("E2:tomtom.ico");
    // The unit found decides materiel: t for TomTom, g for Garmin. Empty boxes are still sent as
    // empty parameters, and old carries the design text Text11 as long as the older-model box is
    // not ticked.
    QTest::newRow("TomTom, empty boxes") << tomtom << false << "jean" << "" << ""
        << "/materiel2.asp?login=jean&password=pw&materiel=t&hauteur=&tonnage=&old=Text11";
    QTest::newRow("Garmin, height with a comma") << garmin << false << "jean" << "3,5" << "12"
        << "/materiel2.asp?login=jean&password=pw&materiel=g&hauteur=3%2C5&tonnage=12&old=Text11";
    // Ticking the box turns old=Text11 into old=old. The decimal sign is sent as typed: 3.5 keeps
    // its point, and 7,5 keeps its comma, encoded as %2C.
    QTest::newRow("Garmin ticked, height with a point") << garmin << true << "jean" << "3.5" << "7,5"
        << "/materiel2.asp?login=jean&password=pw&materiel=g&hauteur=3.5&tonnage=7%2C5&old=old";
    // Characters that would break the query are percent-encoded in each typed value: & becomes
    // %26, so "40&t" stays one parameter, and a blank becomes %20 rather than a plus sign.
    QTest::newRow("typed values encoded") << tomtom << false << "a&b c" << "4 m" << "40&t"
        << "/materiel2.asp?login=a%26b%20c&password=pw&materiel=t&hauteur=4%20m&tonnage=40%26t&old=Text11";
}

void TestAccountWindows::vehicleProfile()
{
    QFETCH(QString, unit);
    QFETCH(bool, ticked);
    QFETCH(QString, login);
    QFETCH(QString, height);
    QFETCH(QString, weight);
    QFETCH(QString, target);
    SignInRoad road;
    layDrives(road.platform.drives, unit);
    QVERIFY(road.start());
    QVERIFY(road.waitForPages(1));
    road.type(login, QStringLiteral("pw"));
    if (ticked)
        road.identif()->Check1->userClick();

    gab &page = road.forms().form<gab>();
    road.forms().show(FormId::gab);
    page.Text1->setText(height);
    page.Text2->setText(weight);
    page.Label661(1)->click();
    // The pager must already have been shown when the click returns. The request is waited for
    // separately, because it reaches the server on its own time.
    QVERIFY(road.timeline.wasShown(FormId::Droits));
    QVERIFY(road.platform.waitUntil([&] {
        return !road.platform.server.targets().filter(QStringLiteral("/materiel2.asp")).isEmpty();
    }));
    // Comparing with a list of one also proves that a single click sends the profile just once.
    QCOMPARE(road.platform.server.targets().filter(QStringLiteral("/materiel2.asp")), QStringList{target});
    // A failed QVERIFY leaves the test, so page is touched on the next line only if gab is still
    // loaded.
    QVERIFY(road.forms().isLoaded(FormId::gab));
    QVERIFY(!page.isHidden());
}

void TestAccountWindows::secondSuivantKeepsTheNotice()
{
    SignInRoad road;
    layDrives(road.platform.drives, QStringLiteral("E2:tomtom.ico"));
    QVERIFY(road.start());
    QVERIFY(road.waitForPages(1));
    road.type(QStringLiteral("jean"), QStringLiteral("pw"));
    gab &page = road.forms().form<gab>();
    road.forms().show(FormId::gab);
    const auto profiles = [&road] {
        return road.platform.server.targets().filter(QStringLiteral("/materiel2.asp")).size();
    };

    page.Label661(1)->click();
    Droits &pager = road.forms().form<Droits>();
    pager.Label613(0)->click();
    QCOMPARE(pager.Text1->text(), QStringLiteral("2"));
    // The first request must be in before the second click, so that the count of 2 below can only
    // come from that click.
    QVERIFY(road.platform.waitUntil([&] { return profiles() == 1; }));

    page.Label661(1)->click();
    QVERIFY(road.platform.waitUntil([&] { return profiles() == 2; }));
    // Same address and same counter: the second "Suivant" sends the profile again but reuses the
    // open pager, without reloading it or sending it back to notice 1.
    QCOMPARE(road.forms().loadedForm<Droits>(), &pager);
    QCOMPARE(pager.Text1->text(), QStringLiteral("2"));
    QVERIFY(!pager.isHidden());
}

void TestAccountWindows::exitWhileTheProfileIsSent()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.start());
    road.folderList(QStringLiteral("xCarte@"));
    gab &page = road.forms().form<gab>();
    road.forms().show(FormId::gab);
    // Taken after gab is loaded and shown, so any later rise in the count would mean that
    // "Suivant" went on to load a window after the exit.
    const int loads = road.timeline.loads;

    // The sign-in window's exit, clicked while "Suivant" lets events run.
    QTimer::singleShot(0, road.identif(), [&road] { road.identif()->Label7->click(); });
    // The zero timer fires inside this click, and the exit unloads gab while its own handler is
    // still running. The handler must then stop without opening the pager, and page must not be
    // used from here on.
    page.Label661(1)->click();
    QVERIFY(road.platform.programEnded());
    QVERIFY(!road.forms().anyLoaded());
    QCOMPARE(road.timeline.loads, loads);
    QVERIFY(!road.timeline.wasShown(FormId::Droits));
}

void TestAccountWindows::pager_data()
{
    QTest::addColumn<QString>("counterBefore");   // empty: as loaded
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("suivant");
    QTest::addColumn<bool>("others");             // "Installer" and "Quitter"

    QTest::newRow("notice 1") << "" << 0 << "1" << 12.0 << colours::gold << true << false;
    QTest::newRow("notice 2") << "" << 1 << "2" << 12.0 << colours::gold << true << false;
    QTest::newRow("notice 3") << "" << 2 << "3" << 15.0 << colours::red << true << false;
    QTest::newRow("notice 4") << "" << 3 << "4" << 15.0 << colours::red << true << false;
    // The fourth click shows the fifth notice but leaves the counter at 4, so the counter equals
    // the notice number only up to notice 4. The same click swaps "Suivant" for "Installer" and
    // "Quitter".
    QTest::newRow("notice 5") << "" << 4 << "4" << 15.0 << colours::red << false << true;
    // "Suivant" is hidden by now, and a click on a hidden label has no effect, so this row expects
    // the same state as the one before.
    QTest::newRow("a fifth click finds no Suivant") << "" << 5 << "4" << 15.0 << colours::red << false << true;
    // With 7 in the counter the click matches no notice: text, size, colour and buttons all stay
    // as they were at notice 1.
    QTest::newRow("counter out of range") << "7" << 1 << "7" << 12.0 << colours::gold << true << false;
}

void TestAccountWindows::pager()
{
    QFETCH(QString, counterBefore);
    QFETCH(int, clicks);
    SignInRoad road(/*scripted=*/true);
    Droits &pager = road.forms().form<Droits>();
    road.forms().show(FormId::Droits);
    if (!counterBefore.isEmpty())
        pager.Text1->setText(counterBefore);
    for (int i = 0; i < clicks; ++i)
        pager.Label613(0)->click();

    QTEST(pager.Text1->text(), "counter");
    QTEST(pager.Label2->font().pointSizeF(), "points");
    QTEST(pager.Label2->foreColor(), "colour");
    QTEST(pager.Label613(0)->shown(), "suivant");
    QTEST(pager.Label612(0)->shown(), "others");
    QTEST(pager.Label100(1)->shown(), "others");
    // Index into the notices, counted from 0: no click gives 0, four clicks give 4, and a fifth is
    // held at 4. The row that sets its own counter stays at notice 0.
    const int notice = counterBefore.isEmpty() ? qMin(clicks, 4) : 0;
    QCOMPARE(pager.Label2->caption(), QString::fromUtf8(kDroitsNotices[notice]));
}

void TestAccountWindows::pagerQuitEndsTheProgram_data()
{
    QTest::addColumn<bool>("gabShown");
    QTest::newRow("vehicle page hidden") << false;
    QTest::newRow("vehicle page shown") << true;
}

void TestAccountWindows::pagerQuitEndsTheProgram()
{
    QFETCH(bool, gabShown);
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.start());
    road.folderList(QStringLiteral("xCarte@"));
    if (gabShown)
        road.forms().show(FormId::gab);
    // The folder list above has already loaded gab, so both rows have a vehicle page to unload.
    // They differ only in whether it is on screen.
    Droits &pager = pagerAtLastNotice(road);

    pager.Label100(1)->click();
    // The pager has been unloaded by its own button, so only the road is asked from here on.
    QVERIFY(road.platform.programEnded());
    QVERIFY(!road.forms().anyLoaded());
}

void TestAccountWindows::installerOpensTheDownload()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.start());
    road.folderList(QStringLiteral("xCarte@"));
    Droits &pager = pagerAtLastNotice(road);

    pager.Label612(0)->click();
    QVERIFY(!road.forms().isLoaded(FormId::Droits));
    QVERIFY(road.forms().isLoaded(FormId::Telecharge));
    // A download run takes the login and password from this window's boxes as it starts, so the
    // sign-in window has to outlive the pager.
    QVERIFY(road.forms().isLoaded(FormId::Identif));
    QVERIFY(road.forms().isLoaded(FormId::gab));
}

void TestAccountWindows::expiredNoticeQuitDuringThePause()
{
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.signedIn(QStringLiteral("jean"), QStringLiteral("pw")));
    bool closedAtClick = false;
    // Must be registered before the answer is given, because the whole pause runs inside that
    // call. A QVERIFY that fails in the callback leaves only the callback; closedAtClick then
    // stays false and the check after the call fails too.
    road.platform.clock.atElapsed(2, [&] {
        QVERIFY(road.timeline.wasShown(FormId::echu));
        road.forms().form<echu>().Label613(0)->click();
        closedAtClick = !road.forms().isLoaded(FormId::echu) && !road.forms().isLoaded(FormId::Droits)
                        && road.forms().isLoaded(FormId::Identif) && !road.platform.programEnded();
    });

    road.answer(QStringLiteral("echu10Client"));
    QVERIFY(closedAtClick);
    // "Quitter" at second 2 closes the notice and the pager but does not shorten the pause. It
    // still runs to second 5, the web page is opened once, and only then does the program end.
    QCOMPARE(road.platform.clock.elapsed(), qint64(5));
    QCOMPARE(road.platform.shell.openedUrls, QStringList{road.url("echu.asp") + QStringLiteral("?login=jean&password=pw")});
    QVERIFY(road.platform.programEnded());
    QVERIFY(!road.forms().anyLoaded());
}

void TestAccountWindows::frameCloseBox_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QStringList>("loadedAfter");

    QTest::newRow("sign-in window: its exit") << int(FormId::Identif) << QStringList();
    // Closing by the frame is refused here: the page has no exit of its own, so all four windows
    // remain.
    QTest::newRow("vehicle page: nothing") << int(FormId::gab) << QStringList({"Identif", "gab", "Droits", "echu"});
    // The pager's exit takes Identif and gab with it but not echu, and one window left over keeps
    // the program running.
    QTest::newRow("pager: its Quitter") << int(FormId::Droits) << QStringList({"echu"});
    QTest::newRow("expired notice: its Quitter") << int(FormId::echu) << QStringList({"Identif", "gab"});
}

void TestAccountWindows::frameCloseBox()
{
    QFETCH(int, window);
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.start());
    for (FormId id : {FormId::gab, FormId::Droits, FormId::echu})
        road.forms().show(id);

    road.forms().form(FormId(window)).close();
    QStringList loaded;
    for (FormId id : {FormId::Identif, FormId::gab, FormId::Droits, FormId::echu}) {
        if (road.forms().isLoaded(id))
            loaded << formName(id);
    }
    QTEST(loaded, "loadedAfter");
    // The program ends exactly when no window is left, so only the sign-in row expects an end.
    QCOMPARE(road.platform.programEnded(), loaded.isEmpty());
}

void TestAccountWindows::exitsUnloadInOrder_data()
{
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QStringList>("unloads");

    QTest::newRow("sign-in exit zone") << "Identif.Label7" << QStringList({"Identif", "echu", "Droits", "gab"});
    QTest::newRow("pager Quitter") << "Droits.Label100" << QStringList({"Identif", "Droits", "gab"});
    QTest::newRow("expired notice Quitter") << "echu.Label613" << QStringList({"echu", "Droits"});
    // Starts like the notice's own "Quitter", with echu and then Droits, and goes on to Identif
    // and gab, which that button leaves loaded.
    QTest::newRow("end of the expired path") << "echu answer" << QStringList({"echu", "Droits", "Identif", "gab"});
}

void TestAccountWindows::exitsUnloadInOrder()
{
    QFETCH(QString, exit);
    SignInRoad road(/*scripted=*/true);
    QVERIFY(road.signedIn(QStringLiteral("jean"), QStringLiteral("pw")));
    road.folderList(QStringLiteral("xCarte@"));
    Droits &pager = pagerAtLastNotice(road);
    road.forms().show(FormId::echu);
    QStringList unloads;
    // Being the receiver of the connection, it cuts the connection when it is destroyed. road was
    // declared earlier and so is destroyed later; a window unloaded at that point would otherwise
    // write to a list that no longer exists.
    const QObject recording;   // goes before the list does
    connect(&road.forms(), &FormRegistry::formUnloaded, &recording, [&unloads](FormId id) { unloads << formName(id); });

    // Any name not matched in this chain falls through to the expired answer, so a new exit needs
    // its own branch as well as its row.
    if (exit == QLatin1String("Identif.Label7"))
        road.identif()->Label7->click();
    else if (exit == QLatin1String("Droits.Label100"))
        pager.Label100(1)->click();
    else if (exit == QLatin1String("echu.Label613"))
        road.forms().form<echu>().Label613(0)->click();
    else
        road.answer(QStringLiteral("echu10Client"));
    QTEST(unloads, "unloads");
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(TestAccountWindows)
#include "test_account_windows.moc"
