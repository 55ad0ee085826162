// Class labels, file names and server URLs: the names every family relies on.

#include "common/categories.h"
#include "common/server_urls.h"
#include "common/type_disque.h"
#include "common/vehicle_classes.h"
#include "platform/drives.h"
#include "platform/http_request.h"

#include <QLocale>
#include <QtTest>

#include <clocale>

using namespace tarvel;

// Compares the output of the name builders (weight, height and category file names, request URLs,
// drive words) with the expected strings. Where a slot has a _data partner, Qt Test runs it once
// per row of that table, so a new case is a new row. initTestCase runs before the tests and puts
// the process under French number formatting, so a builder that let the system choose its decimal
// mark would fail. Enum values travel through the tables as int and are cast back in the tests.
class NamesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Names never follow the system's number format.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Qt's default locale and the C library's numeric locale are separate settings, so both
        // are set to a comma.
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    }

    // Of the six weights only 3.5 and 7.5 have a fraction, so the two rows differ in those two
    // names alone; whole numbers carry no mark and no trailing zero.
    void weightNames_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Garmin") << int(DecimalMark::Point) << QStringList{
            "Tarvel-charge-3.5-tonnes.gpi", "Tarvel-charge-5-tonnes.gpi", "Tarvel-charge-7.5-tonnes.gpi",
            "Tarvel-charge-12-tonnes.gpi", "Tarvel-charge-40-tonnes.gpi", "Tarvel-charge-44-tonnes.gpi"};
        QTest::newRow("TomTom") << int(DecimalMark::Comma) << QStringList{
            "Tarvel-charge-3,5-tonnes.gpi", "Tarvel-charge-5-tonnes.gpi", "Tarvel-charge-7,5-tonnes.gpi",
            "Tarvel-charge-12-tonnes.gpi", "Tarvel-charge-40-tonnes.gpi", "Tarvel-charge-44-tonnes.gpi"};
    }
    void weightNames()
    {
        QFETCH(int, mark);
        QFETCH(QStringList, expected);
        QCOMPARE(weightClassFileNames(DecimalMark(mark), ".gpi"), expected);
    }

    void heightNames_data()
    {
        QTest::addColumn<int>("mark");
        QTest::addColumn<QString>("separator");
        QTest::newRow("Garmin") << int(DecimalMark::Point) << QStringLiteral(".");
        QTest::newRow("TomTom") << int(DecimalMark::Comma) << QStringLiteral(",");
    }
    void heightNames()
    {
        QFETCH(int, mark);
        QFETCH(QString, separator);
        QStringList expected;
        // Counting in whole tenths avoids rounding: the loops run from 20 to 59 and the filter
        // keeps 25 to 50, which is 26 heights. The closing name above 5 metres makes 27.
        for (int metres = 2; metres <= 5; ++metres) {
            for (int tenth = 0; tenth <= 9; ++tenth) {
                const int tenths = metres * 10 + tenth;
                if (tenths < 25 || tenths > 50)
                    continue;
                // A whole height drops its decimal, so 30 tenths gives 3 and 45 tenths gives 4.5
                // or 4,5.
                const QString label = tenth == 0 ? QString::number(metres)
                                                 : QString::number(metres) + separator + QString::number(tenth);
                expected << QStringLiteral("Tarvel-hauteur-%1-metres.ov2").arg(label);
            }
        }
        expected << QStringLiteral("Tarvel-hauteur-superieure-a-5-metres.ov2");
        const QStringList names = heightClassFileNames(DecimalMark(mark), ".ov2");
        QCOMPARE(names.size(), 27);
        QCOMPARE(names, expected);
        QVERIFY(names.contains(QStringLiteral("Tarvel-hauteur-3-metres.ov2")));
        // The steps end at 5 metres, so no name may hold 5.1 or 5,1; this check does not lean on
        // the loop that built the expected list.
        QVERIFY(!names.join(QLatin1Char(' ')).contains(QStringLiteral("5") + separator + QStringLiteral("1")));
    }

    void categoryNames_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("garmin");
        QTest::addColumn<QString>("capital");
        // A row's position is its CategoryIndex, so the rows must keep the order of that
        // enumeration. The two stem cases differ only for charge and hauteur.
        const char *rows[][3] = {
            {"charge", "Tarvel-charge.gpi", "Tarvel-Charge.csv"},
            {"hauteur", "Tarvel-hauteur.gpi", "Tarvel-Hauteur.csv"},
            {"largeur", "Tarvel-Largeur.gpi", "Tarvel-Largeur.csv"},
            {"lavage", "Tarvel-Lavage.gpi", "Tarvel-Lavage.csv"},
            {"longueur", "Tarvel-Longueur.gpi", "Tarvel-Longueur.csv"},
            {"Parking", "Tarvel-Parking.gpi", "Tarvel-Parking.csv"},
            {"relais", "Tarvel-Relais-brantels.gpi", "Tarvel-Relais-brantels.csv"},
            {"section", "Tarvel-SectionLimitee.gpi", "Tarvel-SectionLimitee.csv"},
            {"station", "Tarvel-Station.gpi", "Tarvel-Station.csv"},
        };
        for (int i = 0; i < 9; ++i)
            QTest::newRow(rows[i][0]) << i << QString::fromUtf8(rows[i][1]) << QString::fromUtf8(rows[i][2]);
    }
    void categoryNames()
    {
        QFETCH(int, category);
        QFETCH(QString, garmin);
        QFETCH(QString, capital);
        QCOMPARE(categoryFileName(CategoryIndex(category), StemCase::Garmin, ".gpi"), garmin);
        QCOMPARE(categoryFileName(CategoryIndex(category), StemCase::Capital, ".csv"), capital);
    }

    void typedValuesArePercentEncoded_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");

        QTest::newRow("unreserved characters unchanged") << "jean.dupont-2_~Z" << "jean.dupont-2_~Z";
        QTest::newRow("empty") << "" << "";
        // A blank becomes %20 rather than a plus sign, and a typed plus or percent sign is encoded
        // too, so neither can be taken for an encoding when the value is decoded.
        QTest::newRow("query and path characters") << "Jean & Fils?/=#+%" << "Jean%20%26%20Fils%3F%2F%3D%23%2B%25";
        // The server's own code page: Windows-1252 bytes.
        QTest::newRow("accents") << QString::fromUtf8("hélène") << "h%E9l%E8ne";
        QTest::newRow("euro sign") << QString::fromUtf8("€") << "%80";
        QTest::newRow("Windows-1252 punctuation") << QString::fromUtf8("l’œuvre…") << "l%92%9Cuvre%85";
        QTest::newRow("upper half of Latin-1") << QString::fromUtf8("ÿ ß") << "%FF%20%DF";
        // A character outside the code page: the whole value goes as UTF-8.
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("Ződé") << "Z%C5%91d%C3%A9";
        // Byte 0x80 already means the euro sign in the code page, so the control U+0080 can't use
        // it and goes as UTF-8, C2 80.
        QTest::newRow("a control the code page lacks") << QString::fromUtf8("a\u0080") << "a%C2%80";
        // One character of four UTF-8 bytes, held by QString as a surrogate pair. It also turns
        // the é from E9 into C3 A9, since a value has one encoding throughout.
        QTest::newRow("beyond the basic plane") << QString::fromUtf8("é\U0001F69A") << "%C3%A9%F0%9F%9A%9A";
    }

    void typedValuesArePercentEncoded()
    {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        const QString url = QStringLiteral("http://srv/");
        QCOMPARE(urlComponent(value), encoded);
        // The parameters keep the order they were given in, and an empty value keeps its name and
        // equals sign.
        QCOMPARE(pageUrl(url, QStringLiteral("listing.asp"),
                         {{QStringLiteral("login"), value}, {QStringLiteral("password"), value}}),
                 url + QStringLiteral("listing.asp?login=") + encoded + QStringLiteral("&password=") + encoded);
        const QString fileUrl = accountFileUrl(url, AccountFolder::UnderData, value, QStringLiteral("Tarvel-Station.gpi"));
        QCOMPARE(fileUrl, url + QStringLiteral("data/") + encoded + QStringLiteral("/Tarvel-Station.gpi"));
        // The request line carries the same bytes.
        const QByteArray wire = programRequest(fileUrl, 0).url().toEncoded();
        // The text must survive a pass through QUrl unchanged: %E9 may become neither %25E9 nor a
        // decoded character.
        QCOMPARE(QString::fromLatin1(wire), fileUrl);
    }

    void urlsWithoutTypedValues()
    {
        const QString url = QStringLiteral("http://srv/");
        QCOMPARE(pageUrl(url, QStringLiteral("listing-dossiers-tomtom.asp")),
                 QStringLiteral("http://srv/listing-dossiers-tomtom.asp"));
        // An empty account leaves its empty segment in place, which gives the double slash.
        QCOMPARE(accountFileUrl(url, AccountFolder::AtRoot, QString(), QStringLiteral("Tarvel-Charge.csv")),
                 QStringLiteral("http://srv//Tarvel-Charge.csv"));
        // A slash inside the account name is encoded, so the name remains one path segment.
        QCOMPARE(accountFileUrl(url, AccountFolder::AtRoot, QStringLiteral("p/w"), QStringLiteral("Tarvel-Charge.csv")),
                 QStringLiteral("http://srv/p%2Fw/Tarvel-Charge.csv"));
    }

    void driveTypeWords()
    {
        const QList<QPair<int, QString>> table = {
            {1, "a"}, {2, "Disque amovible"}, {3, "Disque dur"}, {4, "Réseau"},
            {5, "CD-ROM"}, {6, "Disque viruel"}, {-1, "Inconnu"}, {0, ""}, {7, ""}};
        for (const auto &row : table)
            QCOMPARE(driveTypeWord(row.first), row.second);
    }
};

QTEST_MAIN(NamesTest)
#include "test_names.moc"
