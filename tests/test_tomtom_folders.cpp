// The TomTom map-folder candidates: ten fixed folders, then the server's ten
// names, each kept only when it is one plain folder name.

#include "installers/tomtom/tomtom_map_folders.h"

#include <QtTest>

using namespace tarvel;

namespace {

// Ten names, Text4 to Text13; index i holds the name of box i + 4, so index 5 is Text9.
QStringList designTexts()
{
    QStringList names;
    for (int box = 4; box <= 13; ++box)
        names << QStringLiteral("Text%1").arg(box);
    return names;
}

} // namespace

class TestTomTomFolders : public QObject {
    Q_OBJECT

private slots:
    void candidatesInOrder();
    void serverName_data();
    void serverName();
};

// Position matters as much as content: the installer writes to the first candidate folder that
// exists, so the fixed names must precede the server's.
void TestTomTomFolders::candidatesInOrder()
{
    QStringList server = designTexts();
    // Replaces Text6 and must come out at position 12, after the ten fixed folders, with its blank
    // and accent untouched.
    server[2] = QStringLiteral("Mon Europe é");
    server << QStringLiteral("Eleventh"); // only ten boxes count
    const QStringList expected{
        "F:\\France\\",
        "F:\\Western_and_Central_Europe\\",
        "F:\\France-map\\",
        "F:\\FR_Plus_major_roads_of_WE-map\\",
        "F:\\Western_Europe\\",
        "F:\\Western_and_Central_Europe_2GB\\",
        "F:\\Western_Europe_1GB\\",
        "F:\\Southern_Europe\\",
        "F:\\Western_and_Central_Europe_TRUCK\\",
        "F:\\Europe_2GB\\",
        "F:\\Text4\\",
        "F:\\Text5\\",
        "F:\\Mon Europe é\\",
        "F:\\Text7\\",
        "F:\\Text8\\",
        "F:\\Text9\\",
        "F:\\Text10\\",
        "F:\\Text11\\",
        "F:\\Text12\\",
        "F:\\Text13\\",
    };
    QCOMPARE(dossiers_carte_tomtom(QStringLiteral("F:\\"), server), expected);

    // Fewer names than boxes: the missing ones name no folder.
    const QStringList shortList = dossiers_carte_tomtom(QStringLiteral("E:\\"), {QStringLiteral("A")});
    // The list keeps its full length when names run short, so position 10 + i still belongs to
    // server name i.
    QCOMPARE(shortList.size(), kTomTomCandidateCount);
    QCOMPARE(shortList.at(10), QStringLiteral("E:\\A\\"));
    for (int i = 11; i < kTomTomCandidateCount; ++i)
        QVERIFY2(shortList.at(i).isEmpty(), qPrintable(shortList.at(i)));
}

void TestTomTomFolders::serverName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("ordinary") << "MyMap" << true;
    QTest::newRow("blanks kept as sent") << " Europe " << true;
    QTest::newRow("hyphen and dot inside") << "Europe_2GB-v.9" << true;
    // Only one or two dots are refused; the check must not reject every name made of dots.
    QTest::newRow("three dots") << "..." << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("parent through backslash") << "..\\Windows" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("drive") << "C:" << false;
    QTest::newRow("stream") << "Map:extra" << false;
    QTest::newRow("tab") << "Map\tX" << false;
    QTest::newRow("line feed") << "Map\n" << false;
    // Built from a QChar because a string literal starting with NUL would convert to an empty
    // string and repeat the "empty" row.
    QTest::newRow("nul") << QString(QChar(0)) + "Map" << false;
    QTest::newRow("delete") << QString("Map") + QChar(0x7f) << false;
    QTest::newRow("C1 control") << QString("Map") + QChar(0x85) << false;
}

void TestTomTomFolders::serverName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainFolderName(name), plain);

    QStringList server = designTexts();
    // Index 5 replaces Text9 and lands at position 10 + 5 = 15. A refused name leaves that slot
    // empty, and the checks on 14 and 16 show that its neighbours do not shift.
    server[5] = name;
    const QStringList candidates = dossiers_carte_tomtom(QStringLiteral("E:\\"), server);
    QCOMPARE(candidates.size(), kTomTomCandidateCount);
    QCOMPARE(candidates.at(15), plain ? QStringLiteral("E:\\") + name + QLatin1Char('\\') : QString());
    QCOMPARE(candidates.at(14), QStringLiteral("E:\\Text8\\"));
    QCOMPARE(candidates.at(16), QStringLiteral("E:\\Text10\\"));
}

// The functions under test work on strings alone, so no application object is needed.
QTEST_APPLESS_MAIN(TestTomTomFolders)
#include "test_tomtom_folders.moc"
