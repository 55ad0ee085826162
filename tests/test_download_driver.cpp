// The download driver over the program's windows: the timed preparation of each
// family, the installers' order, the stop request, the end screen and report,
// the no-unit screen and the exits. A probe looks at the window at every pass
// of the event loop, which is where a click could reach it.

#include "download/telecharge.h"
#include "signin/identif.h"
#include "support/test_platform.h"

#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace tarvel;
using namespace tarvel::test;

namespace {

enum class Unit { None, Garmin, TomTom, MioNavman };

const QString kPreparation = QStringLiteral("Préparation des fichiers à télécharger");
const QString kMarquage = QStringLiteral("Marquage de vos fichiers");
const QString kTelechargement = QStringLiteral("Téléchargement");
const QString kRecherche = QStringLiteral("Recherche de votre GPS");
const QString kCreation = QStringLiteral("Création des répertoires");
const QString kVerification = QStringLiteral("Vérification des droits .");
const QString kEnregistrement = QStringLiteral("Enregistrement du produit");
const QString kInterrompu = QStringLiteral("Téléchargement interrompu");
const QString kSucces = QStringLiteral("Succès de l'installation. Cliquez sur QUITTER ci-dessous");
const QString kPatienter =
    QStringLiteral("Veuillez patienter quelques seconde puis cliquez sur QUITTER ci-dessous");
const QString kNoUnitMessage = QStringLiteral(
    "Aucun appareil n'a été détecté. Veuillez connecter votre GPS et cliquez sur Télécharger. "
    "Sinon, cliquez sur Quitter");

QString incomplete(int missing)
{
    return QStringLiteral("Installation incomplète : %1 fichier(s) manquant(s). Cliquez sur "
                          "QUITTER ci-dessous").arg(missing);
}

// The installer routines each family's branch calls, in order, as the files
// they ask the server for: category (or fixed name) and extension.
const QStringList kGarminRoutines{
    "charge.gpi", "hauteur.gpi", "largeur.gpi", "lavage.gpi", "longueur.gpi", "parking.gpi",
    "relais.gpi", "sectionlimitee.gpi", "station.gpi", "CyclopsFrance082906Sample.gpi",
    "ecran_accueil_320 .jpg", "ecran_accueil_480N2 .jpg"};
const QStringList kTomTomRoutines{
    "charge.ov2", "hauteur.ov2", "largeur.ov2", "lavage.ov2", "longueur.ov2", "parking.ov2",
    "relais.ov2", "sectionlimitee.ov2", "station.ov2", "charge.bmp", "charge.ogg", "hauteur.bmp",
    "hauteur.ogg", "largeur.bmp", "largeur.ogg", "lavage.bmp", "longueur.bmp", "longueur.ogg",
    "parking.bmp", "relais.bmp", "sectionlimitee.bmp", "sectionlimitee.ogg", "station.bmp"};
const QStringList kMioRoutines{
    "charge.csv", "hauteur.csv", "largeur.csv", "lavage.csv", "longueur.csv", "parking.csv",
    "relais.csv", "sectionlimitee.csv", "station.csv", "charge.bmp", "hauteur.bmp", "largeur.bmp",
    "lavage.bmp", "longueur.bmp", "parking.bmp", "relais.bmp", "sectionlimitee.bmp", "station.bmp"};

const QStringList &routinesOf(Unit unit)
{
    static const QStringList none;
    switch (unit) {
    case Unit::Garmin: return kGarminRoutines;
    case Unit::TomTom: return kTomTomRoutines;
    case Unit::MioNavman: return kMioRoutines;
    case Unit::None: break;
    }
    return none;
}

// "Tarvel-charge-3,5-tonnes.ov2" -> "charge.ov2"; other names stay whole.
QString routineKey(const QString &target)
{
    const QString name = QUrl::fromPercentEncoding(target.section(QLatin1Char('/'), -1).toUtf8());
    if (!name.startsWith(QLatin1String("Tarvel-")))
        return name;
    const QString rest = name.mid(7);
    const QString category = rest.section(QRegularExpression(QStringLiteral("[-.]")), 0, 0);
    return category.toLower() + QLatin1Char('.') + rest.section(QLatin1Char('.'), -1).toLower();
}

// What the probe sees of the download window at one pass.
struct Look {
    qint64 second = 0;      // since the run's start
    QString status;
    bool statusShown = false;
    bool barShown = false;
    float bar = 0;
    bool quitShown = false;
    bool quitEnabled = false;
    bool windowShown = false;
    bool operator==(const Look &o) const
    {
        return second == o.second && status == o.status && statusShown == o.statusShown
            && barShown == o.barShown && bar == o.bar && quitShown == o.quitShown
            && quitEnabled == o.quitEnabled && windowShown == o.windowShown;
    }
};

// One download road: the windows over the test doubles, the sign-in boxes
// filled, a unit on E:, and a probe at every event pass.
class Road : public QObject {
public:
    explicit Road(Unit unit, bool ancien = false)
    {
        platform.server.clearTargets();
        Identif &identif = platform.forms().form<Identif>();
        identif.Text3->setText(QStringLiteral("jean&co x"));
        identif.Text4->setText(QStringLiteral("p/w d"));
        if (ancien)
            identif.Text11->setText(QStringLiteral("old"));
        platform.messages.texts.clear();
        origin = platform.clock.currentSecond();
        putUnit(unit);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &Road::pass);
    }

    void putUnit(Unit unit)
    {
        FolderDrives &drives = platform.drives;
        if (unit == Unit::None)
            return;
        drives.addDrive(QLatin1Char('E'));
        if (unit == Unit::Garmin)
            drives.put(QStringLiteral("E:\\Garmin\\GarminDevice.xml"));
        if (unit == Unit::TomTom) {
            drives.put(QStringLiteral("E:\\tomtom.ico"));
            drives.makeFolder(QStringLiteral("E:\\France"));
        }
        if (unit == Unit::MioNavman) {
            drives.put(QStringLiteral("E:\\Source.txt"));
            drives.makeFolder(QStringLiteral("E:\\Navman\\POIs"));
        }
    }

    // Every file the server is asked for exists.
    void serveEverything() { platform.server.setFallback({200, "POI", FixtureAnswer::Mode::Normal}); }

    // Shows the download window, which runs the driver inside the show.
    void run()
    {
        origin = platform.clock.currentSecond();
        m_timer.start();
        platform.forms().show(FormId::Telecharge);
        m_timer.stop();
    }
    // Télécharger on the no-unit screen.
    void rerun()
    {
        origin = platform.clock.currentSecond();
        m_timer.start();
        window().Label9(0)->click();
        m_timer.stop();
    }

    Telecharge &window() { return *platform.forms().loadedForm<Telecharge>(); }
    qint64 elapsed() const { return platform.clock.currentSecond() - origin; }

    // Runs the action when the clock reaches this second of the run.
    void atSecond(qint64 second, std::function<void()> action)
    {
        platform.clock.atElapsed(origin - platform.clock.start() + second, std::move(action));
    }
    // Runs the action once, at the first pass whose look satisfies the condition.
    void when(std::function<bool(const Look &)> condition, std::function<void()> action)
    {
        m_triggers.push_back({std::move(condition), std::move(action)});
    }
    // The download's "Quitter" as the user clicks it.
    void clickQuit() { window().Label100(1)->click(); }

    // Distinct consecutive statuses seen.
    QStringList statuses() const
    {
        QStringList seen;
        for (const Look &look : looks)
            if (seen.isEmpty() || seen.last() != look.status)
                seen << look.status;
        return seen;
    }
    // Installer routines in the order they asked the server for files.
    QStringList routines() const
    {
        QStringList called;
        for (const QString &target : platform.server.targets()) {
            const QString key = routineKey(target);
            if (called.isEmpty() || called.last() != key)
                called << key;
        }
        return called;
    }
    QStringList reports()
    {
        return static_cast<ScriptedBrowserView *>(window().WebBrowser1.get())->navigations;
    }
    QString expectedReport() const
    {
        return platform.server.baseUrl()
            + QStringLiteral("listing2.asp?login=jean%26co%20x&password=p%2Fw%20d");
    }

    TestPlatform platform{2000, /*scriptedBrowsers=*/true};
    qint64 origin = 0;
    QList<Look> looks;                 // consecutive repeats dropped
    QMap<qint64, Look> lastAt;         // the last look of each second
    QMap<QString, int> passesWith;     // passes counted by status
    std::function<void()> eachPass;

private:
    void pass()
    {
        Telecharge *t = platform.forms().loadedForm<Telecharge>();
        if (!t)
            return;
        Look look;
        look.second = elapsed();
        look.status = t->Label14->caption();
        look.statusShown = t->Label14->shown();
        look.barShown = t->ProgressBar->shown();
        look.bar = t->ProgressBar->barValue();
        look.quitShown = t->Label100(1)->shown();
        look.quitEnabled = t->Label100(1)->isEnabled();
        look.windowShown = t->isVisible();
        if (looks.isEmpty() || !(looks.last() == look))
            looks << look;
        lastAt.insert(look.second, look);
        ++passesWith[look.status];
        for (auto &trigger : m_triggers) {
            if (trigger.first && trigger.first(look)) {
                auto action = std::move(trigger.second);
                trigger.first = nullptr;
                action();
            }
        }
        if (eachPass)
            eachPass();
    }

    QTimer m_timer;
    std::vector<std::pair<std::function<bool(const Look &)>, std::function<void()>>> m_triggers;
};

// The end message of a run that was not stopped.
QString finished(const Telecharge &t)
{
    return t.missingFiles() == 0 ? kSucces : incomplete(t.missingFiles());
}

void checkEndScreen(Telecharge &t, const QString &message)
{
    QCOMPARE(t.Label3(0)->caption(), message);
    QVERIFY(t.Label3(0)->shown());
    QVERIFY(t.Label100(1)->shown());
    QVERIFY(t.Label100(1)->isEnabled());
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             t.Label14, t.ProgressBar, t.Labels(6), t.Labels(0), t.Vitesse, t.Label10, t.Label9(0),
             t.Label15(0), t.Label7})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    QCOMPARE(t.etat_telechargement, QStringLiteral("ok"));
}

} // namespace

Q_DECLARE_METATYPE(Unit)

class TestDownloadDriver : public QObject {
    Q_OBJECT

private slots:
    void designState_data();
    void designState();
    void preparation_data();
    void preparation();
    void signInValuesTakenAsTheRunStarts();
    void clockSetBack_data();
    void clockSetBack();
    void stop_data();
    void stop();
    void endScreen_data();
    void endScreen();
    void failedFlush_data();
    void failedFlush();
    void unitHeldOpenOnlyDuringTheRun_data();
    void unitHeldOpenOnlyDuringTheRun();
    void missingCountStartsAgainEachRun();
    void noUnitScreenAndTelecharger();
    void quitEndsTheProgram_data();
    void quitEndsTheProgram();
    void frameCloseDuringRunIsAStopRequest();
    void label7UnloadsTheWindowAlone();
};

void TestDownloadDriver::designState_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("centred");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QRect>("twips");      // left, top, width, height
    QTest::addColumn<bool>("hand");

    const QColor gold(238, 195, 28), white(255, 255, 255);
    const auto row = [](const char *name, const char *caption, const char *family, qreal points,
                        bool bold, QColor colour, bool centred, bool visible, QRect twips, bool hand) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(caption)
                            << QString::fromUtf8(family) << points << bold << colour << centred
                            << visible << twips << hand;
    };
    row("Label14", "Identification", "Arial Black", 18, true, gold, true, true,
        {825, 615, 5490, 1065}, false);
    row("Labels(6)",
        "Le téléchargement prend moins d'une minute avec une connexion internet haut débit.",
        "Arial", 14.25, true, gold, true, false, {855, 1575, 5925, 1185}, false);
    row("Labels(0)", "/ 4", "Arial", 14.25, true, gold, false, false, {4800, 1980, 1500, 510}, false);
    row("Vitesse", "", "Arial", 14.25, false, gold, false, false, {3525, 1980, 1500, 510}, false);
    row("Label10", "Aucun appareil n'a été détecté. Veuillez connecter votre GPS  et cliquer sur ",
        "Arial", 18, true, gold, true, false, {105, 165, 7095, 1035}, false);
    row("Label9(0)", "Télécharger", "Arial", 18, true, white, true, false, {675, 1605, 2490, 1005}, true);
    row("Label15(0)", "Quitter", "Arial", 18, true, gold, true, true, {4635, 1605, 1500, 1005}, true);
    row("Label100(1)", "Quitter", "Arial", 18, true, white, true, true, {2415, 3090, 2355, 1185}, true);
    row("Label3(0)", "Succès de l'installation. Cliquez sur QUITTER ci-dessous", "Arial Black", 18,
        true, gold, true, false, {870, 480, 5490, 1005}, false);
    row("Label7", "Quitter", "Arial", 18, true, white, true, false, {3075, 1740, 1365, 555}, true);
}

// Every label of the download window as designed, before any run changes it.
void TestDownloadDriver::designState()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(bool, centred);
    QFETCH(bool, visible);
    QFETCH(QRect, twips);
    QFETCH(bool, hand);

    TestPlatform platform{2000, /*scriptedBrowsers=*/true};
    const Telecharge design(platform.forms());   // built, not loaded: no run
    QCOMPARE(design.size(), QSize(7185 / 15, 6495 / 15));

    const Label *label = design.control<Label>(name);
    QVERIFY(label);
    QCOMPARE(label->caption(), caption);
    // Where Arial Black is not installed, Arial at its heaviest weight stands in.
    const QFont font = label->font();
    if (family == QLatin1String("Arial Black") && font.family() != family)
        QVERIFY(font.family() == QLatin1String("Arial") && font.weight() == QFont::Black);
    else
        QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSizeF(), points);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(label->foreColor(), colour);
    QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), centred);
    QCOMPARE(label->shown(), visible);
    const QRect pixels(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    QCOMPARE(label->geometry(), pixels);
    QCOMPARE(label->testAttribute(Qt::WA_SetCursor), hand);

    // The other controls the steps use.
    const auto *bar = design.control<tarvel::ProgressBar>(QStringLiteral("ProgressBar"));
    QVERIFY(bar && !bar->shown());
    QCOMPARE(bar->barValue(), 0.0f);
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->geometry(), QRect(600 / 15, 1950 / 15, 6015 / 15, 135 / 15));
    const TextBox *root = design.control<TextBox>(QStringLiteral("Text1"));
    QVERIFY(root && !root->shown() && root->text().isEmpty());
    QCOMPARE(root->geometry(), QRect(3750 / 15, 4260 / 15, 540 / 15, 375 / 15));
    QVERIFY(design.etat_telechargement.isEmpty());
}

void TestDownloadDriver::preparation_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<bool>("ancien");
    QTest::addColumn<int>("limit");
    QTest::addColumn<float>("factor");
    QTest::addColumn<QString>("from4");     // status from second 4, empty: unchanged
    QTest::addColumn<QString>("from12");
    QTest::addColumn<float>("barAfter");
    QTest::addColumn<QStringList>("statuses");    // the first statuses of the run
    QTest::addColumn<QString>("classFile");       // a weight file the branch asks for

    QTest::newRow("Garmin") << Unit::Garmin << false << 25 << 4.0f << kMarquage << kTelechargement
                            << 0.0f
                            << QStringList{kPreparation, kMarquage, kTelechargement,
                                           QStringLiteral("Suppression des fichiers")}
                            << QStringLiteral("Tarvel-charge.gpi");
    QTest::newRow("Garmin older model")
        << Unit::Garmin << true << 60 << 1.5f << kMarquage << kTelechargement << 0.0f
        << QStringList{kPreparation, kMarquage, kTelechargement,
                       QStringLiteral("Suppression des fichiers")}
        << QStringLiteral("Tarvel-charge-3.5-tonnes.gpi");
    QTest::newRow("TomTom") << Unit::TomTom << false << 60 << 1.6f << QString() << kMarquage
                            << 59 * 1.6f
                            << QStringList{kRecherche, kPreparation, kMarquage, kTelechargement,
                                           kCreation, kVerification, kEnregistrement}
                            << QStringLiteral("Tarvel-charge-3,5-tonnes.ov2");
    QTest::newRow("Mio/Navman")
        << Unit::MioNavman << false << 0 << 0.0f << QString() << QString() << 0.0f
        << QStringList{kRecherche, QStringLiteral("Téléchargement réussi"),
                       QStringLiteral("Décompression des fichiers"), kCreation, kVerification,
                       kEnregistrement}
        << QStringLiteral("Tarvel-Charge.csv");
}

void TestDownloadDriver::preparation()
{
    QFETCH(Unit, unit);
    QFETCH(bool, ancien);
    QFETCH(int, limit);
    QFETCH(float, factor);
    QFETCH(QString, from4);
    QFETCH(QString, from12);
    QFETCH(float, barAfter);
    QFETCH(QStringList, statuses);
    QFETCH(QString, classFile);

    Road road(unit, ancien);
    road.run();
    Telecharge &t = road.window();

    // The window is on screen at the progress screen from the first pass.
    QVERIFY(!road.looks.isEmpty());
    QVERIFY(road.looks.first().windowShown);
    QVERIFY(road.looks.first().statusShown);
    QVERIFY(road.looks.first().quitShown);
    QCOMPARE(road.elapsed(), qint64(limit));

    for (int e = 0; e < limit; ++e) {
        QVERIFY2(road.lastAt.contains(e), qPrintable(QString::number(e)));
        const Look &look = road.lastAt.value(e);
        QString status = kPreparation;
        if (e >= 4 && !from4.isEmpty())
            status = from4;
        if (e >= 12 && !from12.isEmpty())
            status = from12;
        QCOMPARE(look.status, status);
        QCOMPARE(look.bar, float(e) * factor);
        QVERIFY(look.barShown);
        QVERIFY(look.quitEnabled);
    }
    // The bar is hidden once the wait is over (the Garmin branch lets events
    // run once more before it hides it), and never shown without a wait.
    for (const Look &look : std::as_const(road.looks))
        if (look.second >= limit && !(unit == Unit::Garmin && look.status == from12 && look.second == limit))
            QVERIFY2(!look.barShown, qPrintable(look.status));
    QCOMPARE(t.ProgressBar->barValue(), barAfter);

    QCOMPARE(road.statuses().mid(0, statuses.size()), statuses);
    if (unit != Unit::Garmin) {
        QCOMPARE(road.statuses(), statuses);
        // The closing captions let events run 3, 53 and 1 times; "Quitter"
        // takes no click from the second of them on.
        QCOMPARE(road.passesWith.value(kVerification), 53);
        QCOMPARE(road.passesWith.value(kEnregistrement), 1);
        for (const Look &look : std::as_const(road.looks))
            if (look.status == kVerification || look.status == kEnregistrement)
                QVERIFY(!look.quitEnabled);
    }

    QCOMPARE(road.routines(), routinesOf(unit));
    bool askedForClassFile = false;
    for (const QString &target : road.platform.server.targets())
        askedForClassFile |= target.endsWith(QLatin1Char('/') + classFile);
    QVERIFY2(askedForClassFile, qPrintable(classFile));
    checkEndScreen(t, finished(t));
    QCOMPARE(road.reports(), QStringList{road.expectedReport()});
}

void TestDownloadDriver::signInValuesTakenAsTheRunStarts()
{
    // The older-model box ticked and the sign-in boxes retyped during the
    // wait: the run goes on with what it took as it started.
    Road road(Unit::Garmin);
    road.atSecond(5, [&] {
        Identif &identif = road.platform.forms().form<Identif>();
        identif.Text11->setText(QStringLiteral("old"));
        identif.Text3->setText(QStringLiteral("autre"));
        identif.Text4->setText(QStringLiteral("autre"));
    });
    road.run();
    QCOMPARE(road.elapsed(), qint64(25));
    const QStringList targets = road.platform.server.targets();
    QVERIFY(targets.filter(QStringLiteral("-tonnes.gpi")).isEmpty());
    QCOMPARE(targets.filter(QStringLiteral("/data/p%2Fw%20d/Tarvel-charge.gpi")).size(), 1);
    QVERIFY(targets.filter(QStringLiteral("autre")).isEmpty());
    QCOMPARE(road.routines(), kGarminRoutines);
    QCOMPARE(road.reports(), QStringList{road.expectedReport()});
}

void TestDownloadDriver::clockSetBack_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<int>("at");         // second of the run the clock goes back
    QTest::addColumn<int>("by");         // seconds
    QTest::addColumn<int>("limit");
    QTest::addColumn<float>("factor");

    // Set back by a minute, the difference is beyond the limit: the wait ends.
    QTest::newRow("Garmin, a minute") << Unit::Garmin << 5 << 60 << 25 << 4.0f;
    // Set back within the limit: the negative values are refused, the bar
    // keeps its value, and the wait goes on until the limit.
    QTest::newRow("TomTom, half a minute") << Unit::TomTom << 20 << 30 << 60 << 1.6f;
}

void TestDownloadDriver::clockSetBack()
{
    QFETCH(Unit, unit);
    QFETCH(int, at);
    QFETCH(int, by);
    QFETCH(int, limit);
    QFETCH(float, factor);

    Road road(unit);
    road.atSecond(at, [&] { road.platform.clock.setNow(road.platform.clock.currentSecond() - by); });
    road.run();

    // The seconds with a pass of the wait.
    const int back = at - by;
    QList<qint64> passes;
    for (int e = 0; e < at; ++e)
        passes << e;
    if (std::abs(back) < limit)
        for (int e = back; e < limit; ++e)
            passes << e;
    for (qint64 e : std::as_const(passes)) {
        QVERIFY2(road.lastAt.contains(e), qPrintable(QString::number(e)));
        QVERIFY(road.lastAt.value(e).barShown);
        QCOMPARE(road.lastAt.value(e).bar, e < 0 ? float(at - 1) * factor : float(e) * factor);
    }
    const qint64 end = std::abs(back) < limit ? limit : back;
    for (const Look &look : std::as_const(road.looks))
        if (look.barShown && !(unit == Unit::Garmin && look.second == end))
            QVERIFY2(passes.contains(look.second), qPrintable(QString::number(look.second)));
    QCOMPARE(road.elapsed(), end);
    checkEndScreen(road.window(), finished(road.window()));
    QCOMPARE(road.reports().size(), 1);
}

// Where the stop request comes, and what of the branch still runs.
enum class Trigger { AtSecond, OnStatus, OnRequest, FirstPass };
Q_DECLARE_METATYPE(Trigger)

void TestDownloadDriver::stop_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<int>("second");
    // OnStatus: the status; OnRequest: the decoded server path whose request
    // sees the click, its body held back until then.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("routinesRun");   // routines that asked for a file
    QTest::addColumn<bool>("dots");   // "Vérification des droits ." (closing captions, Garmin moves)
    QTest::addColumn<bool>("barBackNextPass");

    // Before the check: no file is asked for after the stop, and the check
    // skips the rest of the branch.
    QTest::newRow("Garmin, during the wait")
        << Unit::Garmin << Trigger::AtSecond << 10 << QString() << 0 << false << true;
    QTest::newRow("TomTom, during the wait")
        << Unit::TomTom << Trigger::AtSecond << 20 << QString() << 0 << false << false;
    QTest::newRow("Mio/Navman, before the first list")
        << Unit::MioNavman << Trigger::FirstPass << 0 << QString() << 0 << false << false;
    QTest::newRow("Garmin, third category")
        << Unit::Garmin << Trigger::OnRequest << 0 << QStringLiteral("data/p/w d/Tarvel-Largeur.gpi") << 3
        << false << false;
    QTest::newRow("Mio/Navman, second list")
        << Unit::MioNavman << Trigger::OnRequest << 0 << QStringLiteral("p/w d/Tarvel-Hauteur.csv") << 2
        << false << false;
    // After the check: the fetch in flight is abandoned and nothing more is
    // asked for, but the branch's other steps run to its end.
    QTest::newRow("Garmin, speed cameras")
        << Unit::Garmin << Trigger::OnRequest << 0 << QStringLiteral("data/CyclopsFrance082906Sample.gpi") << 10
        << true << false;
    QTest::newRow("TomTom, second group")
        << Unit::TomTom << Trigger::OnRequest << 0 << QStringLiteral("data/p/w d/Tarvel-Longueur.ov2") << 5
        << true << false;
    QTest::newRow("TomTom, closing captions")
        << Unit::TomTom << Trigger::OnStatus << 0 << kCreation << 23 << true << false;
    QTest::newRow("Mio/Navman, closing captions")
        << Unit::MioNavman << Trigger::OnStatus << 0 << kCreation << 18 << true << false;
}

void TestDownloadDriver::stop()
{
    QFETCH(Unit, unit);
    QFETCH(Trigger, trigger);
    QFETCH(int, second);
    QFETCH(QString, text);
    QFETCH(int, routinesRun);
    QFETCH(bool, dots);
    QFETCH(bool, barBackNextPass);

    Road road(unit);
    int looksAtStop = -1;
    int refusedClicks = 0;
    auto stopNow = [&] {
        road.clickQuit();
        Telecharge &t = road.window();
        QCOMPARE(t.etat_telechargement, QStringLiteral("a"));
        QVERIFY(!t.Label100(1)->isEnabled());
        QVERIFY(t.Label14->isHidden());
        QVERIFY(t.ProgressBar->isHidden());
        QCOMPARE(t.Label3(0)->caption(), kInterrompu);
        QVERIFY(t.Label3(0)->shown());
        QCOMPARE(t.Labels(6)->caption(), kPatienter);
        QVERIFY(t.Labels(6)->shown());
        looksAtStop = road.looks.size();
        // From now on every pass tries "Quitter" again: refused until the end.
        road.eachPass = [&] {
            road.clickQuit();
            ++refusedClicks;
        };
    };
    switch (trigger) {
    case Trigger::AtSecond: road.atSecond(second, stopNow); break;
    case Trigger::FirstPass: road.when([](const Look &) { return true; }, stopNow); break;
    case Trigger::OnStatus:
        road.when([text](const Look &look) { return look.status == text && look.quitEnabled; }, stopNow);
        break;
    case Trigger::OnRequest:
        road.serveEverything();
        road.platform.server.setAnswer(text, FixtureAnswer::heldBack("too late"));
        road.platform.server.setRequestObserver([text, stopNow, &road](const QString &target) {
            if (QUrl::fromPercentEncoding(target.toUtf8()) == QLatin1Char('/') + text) {
                stopNow();
                road.platform.server.releaseChunks();
            }
        });
        break;
    }
    road.run();
    Telecharge &t = road.window();

    QVERIFY(looksAtStop >= 0);
    QVERIFY(refusedClicks > 0);
    QVERIFY(!road.platform.programEnded());
    for (const Look &look : road.looks.mid(looksAtStop)) {
        QVERIFY(!look.quitEnabled);
        QVERIFY(!look.statusShown);
    }
    if (trigger == Trigger::AtSecond) {
        // The wait runs out all the same; the bar comes back only where every
        // pass shows it.
        const QList<Look> after = road.looks.mid(looksAtStop);
        QVERIFY(!after.isEmpty() && !after.first().barShown);
        QCOMPARE(road.lastAt.value(second).barShown, barBackNextPass);
        for (const Look &look : after)
            if (look.second > second && look.second < (unit == Unit::Garmin ? 25 : 60))
                QCOMPARE(look.barShown, barBackNextPass);
        QCOMPARE(road.elapsed(), qint64(unit == Unit::Garmin ? 25 : 60));
    }
    QCOMPARE(road.routines(), routinesOf(unit).mid(0, routinesRun));
    QCOMPARE(road.statuses().contains(kVerification), dots);
    QCOMPARE(road.statuses().contains(QStringLiteral("Téléchargement réussi")),
             unit == Unit::MioNavman && routinesRun > 4);

    checkEndScreen(t, kInterrompu);
    QCOMPARE(road.reports(), QStringList{road.expectedReport()});
    QCOMPARE(road.platform.drives.flushes(), QStringList{QStringLiteral("E:\\")});
    // The next click ends the program.
    road.clickQuit();
    QVERIFY(road.platform.programEnded());
}

void TestDownloadDriver::endScreen_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<bool>("served");       // the server has every file
    QTest::addColumn<int>("countedByTest"); // missing files added during the wait

    QTest::newRow("Garmin, every file") << Unit::Garmin << true << 0;
    QTest::newRow("Mio/Navman, every file") << Unit::MioNavman << true << 0;
    QTest::newRow("Garmin, three missing") << Unit::Garmin << true << 3;
    QTest::newRow("Mio/Navman, nothing on the server") << Unit::MioNavman << false << 0;
}

void TestDownloadDriver::endScreen()
{
    QFETCH(Unit, unit);
    QFETCH(bool, served);
    QFETCH(int, countedByTest);

    Road road(unit);
    if (served)
        road.serveEverything();
    if (countedByTest)
        road.when([](const Look &) { return true; }, [&] {
            for (int i = 0; i < countedByTest; ++i)
                road.window().countFile(false);
        });
    road.run();
    Telecharge &t = road.window();

    if (served)
        QCOMPARE(t.missingFiles(), countedByTest);
    else
        QVERIFY(t.missingFiles() > 0);
    checkEndScreen(t, finished(t));
    QCOMPARE(road.reports(), QStringList{road.expectedReport()});
    QCOMPARE(road.platform.drives.flushes(), QStringList{QStringLiteral("E:\\")});
}

// Why the flush of a run fails.
enum class FlushFault {
    Refused,         // the flush itself reports an error
    ErrorToldBefore, // a write-back error after the first write, told to another program's sync first
};
Q_DECLARE_METATYPE(FlushFault)

void TestDownloadDriver::failedFlush_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<bool>("ancien");
    QTest::addColumn<int>("files");    // files of the run
    QTest::addColumn<bool>("stopped"); // a stop asked for at the first pass
    QTest::addColumn<FlushFault>("fault");

    const FlushFault refused = FlushFault::Refused;
    const FlushFault toldBefore = FlushFault::ErrorToldBefore;
    QTest::newRow("Garmin") << Unit::Garmin << false << 12 << false << refused;
    QTest::newRow("Garmin older model") << Unit::Garmin << true << 43 << false << refused;
    QTest::newRow("TomTom") << Unit::TomTom << false << 116 << false << refused;
    QTest::newRow("Mio/Navman") << Unit::MioNavman << false << 18 << false << refused;
    QTest::newRow("Mio/Navman, stopped") << Unit::MioNavman << false << 18 << true << refused;
    QTest::newRow("Garmin, write-back error told to another program")
        << Unit::Garmin << false << 12 << false << toldBefore;
    QTest::newRow("TomTom, write-back error told to another program")
        << Unit::TomTom << false << 116 << false << toldBefore;
    QTest::newRow("Mio/Navman, write-back error told to another program")
        << Unit::MioNavman << false << 18 << false << toldBefore;
}

// A flush that fails leaves no file of the run known to be on the unit: the
// end screen counts every one of them missing, as a run that found none of
// them on the server does. A stop still reads as a stop. A write-back error
// on the unit during the run fails the flush even when another program's
// sync of the unit was told of it first (the folder flushed was open since
// the run found the unit).
void TestDownloadDriver::failedFlush()
{
    QFETCH(Unit, unit);
    QFETCH(bool, ancien);
    QFETCH(int, files);
    QFETCH(bool, stopped);
    QFETCH(FlushFault, fault);

    Road nothingServed(unit, ancien);
    nothingServed.run();
    QCOMPARE(nothingServed.window().missingFiles(), files);

    Road road(unit, ancien);
    road.serveEverything();
    FolderDrives &drives = road.platform.drives;
    bool errorReported = false;
    bool otherToldOfIt = false;
    switch (fault) {
    case FlushFault::Refused:
        drives.failFlushes();
        break;
    case FlushFault::ErrorToldBefore:
        road.eachPass = [&] {
            if (errorReported || drives.writes().isEmpty())
                return;
            drives.reportWriteBackError(QLatin1Char('E'));
            errorReported = true;
            otherToldOfIt = !drives.syncByAnotherProgram(QLatin1Char('E'));
        };
        break;
    }
    if (stopped)
        road.when([](const Look &) { return true; }, [&road] { road.clickQuit(); });
    road.run();
    Telecharge &t = road.window();

    QCOMPARE(otherToldOfIt, fault == FlushFault::ErrorToldBefore);
    checkEndScreen(t, stopped ? kInterrompu : incomplete(files));
    QCOMPARE(drives.opens(), QStringList{QStringLiteral("E:\\")});
    QCOMPARE(drives.flushes(), QStringList{QStringLiteral("E:\\")});
    QCOMPARE(road.reports(), QStringList{road.expectedReport()});
}

// How a run ends.
enum class RunEnd { Finished, Stopped, FlushFailed, NoUnit };
Q_DECLARE_METATYPE(RunEnd)

void TestDownloadDriver::unitHeldOpenOnlyDuringTheRun_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<RunEnd>("end");
    QTest::newRow("Garmin, finished") << Unit::Garmin << RunEnd::Finished;
    QTest::newRow("Mio/Navman, finished") << Unit::MioNavman << RunEnd::Finished;
    QTest::newRow("TomTom, stopped after a write") << Unit::TomTom << RunEnd::Stopped;
    QTest::newRow("Garmin, flush failed") << Unit::Garmin << RunEnd::FlushFailed;
    QTest::newRow("no unit on the drive") << Unit::None << RunEnd::NoUnit;
}

// The run opens the unit's folder for its flush once it has found the unit,
// before its first write, and holds nothing on the unit once it has ended:
// the unit can be ejected between runs.
void TestDownloadDriver::unitHeldOpenOnlyDuringTheRun()
{
    QFETCH(Unit, unit);
    QFETCH(RunEnd, end);

    Road road(unit);
    road.serveEverything();
    FolderDrives &drives = road.platform.drives;
    if (unit == Unit::None)
        drives.addDrive(QLatin1Char('E'));   // a removable drive that holds no unit's marker
    if (end == RunEnd::FlushFailed)
        drives.failFlushes();
    if (end == RunEnd::Stopped)   // once the run has written a file
        road.when([&drives](const Look &) { return !drives.writes().isEmpty(); },
                  [&road] { road.clickQuit(); });
    QList<int> heldDuringTheRun;   // descriptors on the unit, at each pass before the tail
    int writesAtFirstPass = -1;
    road.eachPass = [&] {
        if (road.window().etat_telechargement == QLatin1String("ok"))
            return;
        heldDuringTheRun << drives.descriptorsOnDrive(QLatin1Char('E'));
        if (writesAtFirstPass < 0)
            writesAtFirstPass = drives.writes().size();
    };
    road.run();

    QCOMPARE(drives.descriptorsOnDrive(QLatin1Char('E')), 0);
    if (end == RunEnd::NoUnit) {
        QCOMPARE(drives.opens(), QStringList());
        QCOMPARE(drives.flushes(), QStringList());
        QCOMPARE(heldDuringTheRun, QList<int>());
        return;
    }
    QVERIFY(!heldDuringTheRun.isEmpty());
    QCOMPARE(heldDuringTheRun, QList<int>(heldDuringTheRun.size(), 1));
    QCOMPARE(writesAtFirstPass, 0);   // open already, before the run's first write
    QVERIFY(!drives.writes().isEmpty());
    QCOMPARE(drives.opens(), QStringList{QStringLiteral("E:\\")});
    QCOMPARE(drives.flushes(), QStringList{QStringLiteral("E:\\")});
}

void TestDownloadDriver::missingCountStartsAgainEachRun()
{
    Road road(Unit::None);
    road.serveEverything();
    road.run();
    for (int i = 0; i < 4; ++i)
        road.window().countFile(false);
    road.putUnit(Unit::MioNavman);
    road.rerun();
    QCOMPARE(road.window().missingFiles(), 0);
    checkEndScreen(road.window(), kSucces);
}

void TestDownloadDriver::noUnitScreenAndTelecharger()
{
    Road road(Unit::None);
    QList<bool> windowShownDuringMessage;
    road.platform.messages.whileShown = [&](const QString &) {
        Telecharge *t = road.platform.forms().loadedForm<Telecharge>();
        windowShownDuringMessage << (t && t->isVisible());
    };
    road.run();
    Telecharge &t = road.window();

    auto checkNoUnitScreen = [&] {
        QVERIFY(t.isVisible());
        QVERIFY(t.Label10->shown());
        QCOMPARE(t.Label10->caption(),
                 QStringLiteral("Aucun appareil n'a été détecté. Veuillez connecter votre GPS  et "
                                "cliquer sur "));
        QVERIFY(t.Label9(0)->shown());
        QCOMPARE(t.Label9(0)->foreColor(), QColor(255, 255, 255));
        QVERIFY(t.Label15(0)->shown());
        QCOMPARE(t.Label15(0)->foreColor(), QColor(238, 195, 28));
        for (QWidget *hidden : std::initializer_list<QWidget *>{
                 t.Label14, t.Label100(1), t.ProgressBar, t.Labels(6), t.Label3(0)})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(t.Text1->text().isEmpty());
        QVERIFY(t.etat_telechargement.isEmpty());
        QVERIFY(road.reports().isEmpty());
        QCOMPARE(road.platform.drives.flushes(), QStringList());
    };
    QCOMPARE(road.platform.messages.texts, QStringList{kNoUnitMessage});
    QCOMPARE(windowShownDuringMessage, QList<bool>{false});   // the message comes first
    checkNoUnitScreen();

    road.rerun();
    QCOMPARE(road.platform.messages.texts, (QStringList{kNoUnitMessage, kNoUnitMessage}));
    checkNoUnitScreen();
    QVERIFY(road.looks.isEmpty());   // no event ran: nothing started

    road.putUnit(Unit::TomTom);
    road.rerun();
    QCOMPARE(road.platform.messages.texts.size(), 2);
    QCOMPARE(t.Text1->text(), QStringLiteral("E:\\"));
    QVERIFY(!road.looks.isEmpty());
    const Look &first = road.looks.first();
    QVERIFY(first.statusShown && first.quitShown && first.quitEnabled);
    QCOMPARE(road.elapsed(), qint64(60));
    checkEndScreen(t, finished(t));
    QCOMPARE(road.reports(), QStringList{road.expectedReport()});
    // The unit is flushed once, by the run that found it.
    QCOMPARE(road.platform.drives.flushes(), QStringList{QStringLiteral("E:\\")});
}

void TestDownloadDriver::quitEndsTheProgram_data()
{
    QTest::addColumn<Unit>("unit");
    QTest::addColumn<bool>("byFrame");   // closing the window instead of the button

    QTest::newRow("end screen, Quitter") << Unit::MioNavman << false;
    QTest::newRow("end screen, window closed") << Unit::MioNavman << true;
    QTest::newRow("no-unit screen, Quitter") << Unit::None << false;
    QTest::newRow("no-unit screen, window closed") << Unit::None << true;
}

void TestDownloadDriver::quitEndsTheProgram()
{
    QFETCH(Unit, unit);
    QFETCH(bool, byFrame);

    Road road(unit);
    FormRegistry &forms = road.platform.forms();
    // Every window loaded, gab and echu hidden in the background.
    for (FormId id : {FormId::gab, FormId::Droits, FormId::echu})
        forms.form(id);
    road.run();
    QVERIFY(!road.platform.programEnded());

    Telecharge &t = road.window();
    if (byFrame)
        t.close();
    else if (unit == Unit::None)
        t.Label15(0)->click();
    else
        t.Label100(1)->click();

    for (FormId id : {FormId::Telecharge, FormId::Droits, FormId::echu, FormId::Identif, FormId::gab})
        QVERIFY(!forms.isLoaded(id));
    QCOMPARE(road.platform.programEnds(), 1);
}

void TestDownloadDriver::frameCloseDuringRunIsAStopRequest()
{
    Road road(Unit::TomTom);
    road.atSecond(5, [&] {
        road.window().close();
        QCOMPARE(road.window().etat_telechargement, QStringLiteral("a"));
        QVERIFY(road.window().isVisible());
    });
    road.run();
    QVERIFY(!road.platform.programEnded());
    QCOMPARE(road.routines(), QStringList());
    checkEndScreen(road.window(), kInterrompu);
}

void TestDownloadDriver::label7UnloadsTheWindowAlone()
{
    Road road(Unit::MioNavman);
    road.run();
    road.window().Label7->show();   // no step shows it
    road.window().Label7->click();
    QVERIFY(!road.platform.forms().isLoaded(FormId::Telecharge));
    QVERIFY(road.platform.forms().isLoaded(FormId::Identif));
    QVERIFY(!road.platform.programEnded());
}

QTEST_MAIN(TestDownloadDriver)
#include "test_download_driver.moc"
