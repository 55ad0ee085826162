// Mio/Navman installation through whole downloads: the lists and icons
// fetched from the account folder at the server's root, the files in
// "Navman\POIs\", the status lines of the branch, a unit without that folder,
// a stop, an HTML page in place of the files and a dot account folder.

#include "garmin_navman_run.h"

#include <QtTest>

using namespace tarvel;
using namespace tarvel::test;

namespace {

const QStringList kBaseNames{"Tarvel-Charge",   "Tarvel-Hauteur",         "Tarvel-Largeur",
                             "Tarvel-Lavage",   "Tarvel-Longueur",        "Tarvel-Parking",
                             "Tarvel-Relais-brantels", "Tarvel-SectionLimitee", "Tarvel-Station"};

QStringList withExtension(const QString &extension)
{
    QStringList files;
    for (const QString &base : kBaseNames)
        files << base + extension;
    return files;
}

// The lists, then the icons: the order the driver calls them in.
const QStringList kFiles = withExtension(".csv") + withExtension(".bmp");

QStringList targetsOf(const QStringList &files)
{
    QStringList targets;
    for (const QString &file : files)
        targets << "/pw/" + file;
    return targets << UnitRun::kEndReport;
}

// A Mio/Navman unit at E:, every file served with its own name as its content.
struct NavmanRun : UnitRun {
    NavmanRun() : UnitRun("Source.txt", "E:\\Navman\\POIs")
    {
        for (const QString &file : kFiles)
            tp.server.setBody("pw/" + file, file.toUtf8());
    }
};

} // namespace

class NavmanInstallTest : public QObject {
    Q_OBJECT
private slots:
    // Eighteen files straight into "Navman\POIs\", replacing those of the same
    // name, the other files left alone; no per-category line, the scan's
    // caption while the first four lists download.
    void normalRun()
    {
        NavmanRun run;
        run.tp.drives.put("E:\\Navman\\POIs\\Tarvel-Charge.csv", "earlier");
        run.tp.drives.put("E:\\Navman\\POIs\\Autre.csv", "autre");

        run.run();
        QCOMPARE(run.tp.server.targets(), targetsOf(kFiles));
        QCOMPARE(run.tp.drives.tree('E'),
                 sorted(QStringList{"Source.txt", "Navman\\POIs\\Autre.csv"} + under("Navman\\POIs", kFiles)));
        QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\Tarvel-Charge.csv"), QByteArray("Tarvel-Charge.csv"));
        QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\Autre.csv"), QByteArray("autre"));

        // "#n": the files in "Navman\POIs\" by then; the first list replaces one.
        const QStringList closing{"Création des répertoires #19", "Vérification des droits . #19",
                                  "Enregistrement du produit #19"};
        QCOMPARE(run.status, statusSpan("Recherche de votre GPS", 2, 4)
                                 + statusSpan("Téléchargement réussi", 5, 8)
                                 + statusSpan("Décompression des fichiers", 9, 18) + closing);
        QCOMPARE(run.quitDisabled, closing.mid(1));
        QCOMPARE(run.perCategory, QStringList());
        QCOMPARE(run.endMessage(), kSuccessMessage);
        QCOMPARE(run.newMessages(), QStringList());
    }

    // The marker lies at the root, so finding the unit says nothing of the
    // folder: every file is fetched, none written, no folder made, no message,
    // and the end screen counts all eighteen missing.
    void unitWithoutPoiFolder()
    {
        NavmanRun run;
        run.run();
        QCOMPARE(run.tp.server.targets(), targetsOf(kFiles));
        QCOMPARE(run.tp.drives.tree('E'), QStringList{"Source.txt"});
        QVERIFY(!run.tp.drives.exists("E:\\Navman"));
        QCOMPARE(run.newMessages(), QStringList());
        QCOMPARE(run.endMessage(), incompleteMessage(18));
    }

    // A stop while the second list downloads, its body held back: that fetch
    // is abandoned and nothing more is requested; the first list arrived, the
    // second and third keep their earlier copies; the run ends.
    void stopDuringFirstLists()
    {
        NavmanRun run;
        const QStringList kept{"Tarvel-Hauteur.csv", "Tarvel-Largeur.csv"};
        for (const QString &file : kept)
            run.tp.drives.put("E:\\Navman\\POIs\\" + file, "earlier " + file.toUtf8());
        // The list's body goes out only after the click: a fetch that was not
        // abandoned would write it.
        run.tp.server.setAnswer("pw/Tarvel-Hauteur.csv", FixtureAnswer::heldBack("too late"));
        run.tp.server.setRequestObserver([&run](const QString &target) {
            if (target == "/pw/Tarvel-Hauteur.csv") {
                run.window()->Label100(1)->click();
                run.tp.server.releaseChunks();
            }
        });

        run.run();
        QCOMPARE(run.tp.server.targets(), targetsOf(kFiles.mid(0, 2)));
        QCOMPARE(run.tp.drives.tree('E'),
                 sorted(QStringList{"Source.txt"} + under("Navman\\POIs", kFiles.mid(0, 1) + kept)));
        QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\Tarvel-Charge.csv"), QByteArray("Tarvel-Charge.csv"));
        for (const QString &file : kept)
            QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\" + file), "earlier " + file.toUtf8());
        QVERIFY(run.statusFrom("Téléchargement réussi").isEmpty());
        QCOMPARE(run.endMessage(), kStoppedMessage);
    }

    // A status-200 HTML page in place of every file (a captive portal): each
    // is fetched, none replaces the list or icon already on the unit, and the
    // end screen counts all eighteen missing.
    void htmlPageInPlaceOfFiles()
    {
        NavmanRun run;
        for (const QString &file : kFiles) {
            run.tp.server.remove("pw/" + file);
            run.tp.drives.put("E:\\Navman\\POIs\\" + file, "earlier " + file.toUtf8());
        }
        run.tp.server.setFallback({200, "<!DOCTYPE html><html>portail</html>", FixtureAnswer::Mode::Normal,
                                   "text/html"});
        run.tp.drives.clearRecords();

        run.run();
        QCOMPARE(run.tp.server.targets(), targetsOf(kFiles));
        QCOMPARE(run.tp.drives.writes(), QStringList());
        QCOMPARE(run.tp.drives.tree('E'), sorted(QStringList{"Source.txt"} + under("Navman\\POIs", kFiles)));
        for (const QString &file : kFiles)
            QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\" + file), "earlier " + file.toUtf8());
        QCOMPARE(run.endMessage(), incompleteMessage(18));
    }

    void dotAccountFolder_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow(".") << ".";
        QTest::newRow("..") << "..";
    }

    // An account folder of "." or "..": no file is requested (the dot segment
    // would fold into the server's root, whose files are served here), only
    // the end report goes out; every file counts missing, none is written.
    void dotAccountFolder()
    {
        QFETCH(QString, password);
        NavmanRun run;
        for (const QString &file : kFiles)
            run.tp.server.setBody(file, file.toUtf8());
        run.tp.drives.put("E:\\Navman\\POIs\\Tarvel-Charge.csv", "earlier");
        run.box(FormId::Identif, "Text4")->setText(password);
        run.tp.drives.clearRecords();

        const QString report = "/listing2.asp?login=jean&password=" + password;
        run.run(report);
        QCOMPARE(run.tp.server.targets(), QStringList{report});
        QCOMPARE(run.tp.drives.writes(), QStringList());
        QCOMPARE(run.tp.drives.tree('E'), (QStringList{"Navman\\POIs\\Tarvel-Charge.csv", "Source.txt"}));
        QCOMPARE(run.tp.drives.read("E:\\Navman\\POIs\\Tarvel-Charge.csv"), QByteArray("earlier"));
        QCOMPARE(run.endMessage(), incompleteMessage(18));
    }
};

QTEST_MAIN(NavmanInstallTest)
#include "test_navman_install.moc"
