// The scan of the TomTom map-folder list.

#include "platform/browser_view.h"
#include "signin/folder_list.h"

#include <QtTest>

using namespace tarvel;

namespace {

// Ten box entries from a short list: "-" for a box left as it was.
QStringList boxes(const QStringList &given)
{
    QStringList expected;
    for (int i = 0; i < kFolderNameBoxes; ++i) {
        // Boxes past the end of the given list take the same "-" default, so boxes({"A"}) expects
        // "A" followed by empty strings up to kFolderNameBoxes entries.
        const QString name = i < given.size() ? given.at(i) : QStringLiteral("-");
        expected << (name == QLatin1String("-") ? QString() : name);
    }
    return expected;
}

// The cut text the window scans for a body text: the body, then the tail.
QString cutOf(const QString &body)
{
    return folderListCutText(renderBareText(body));
}

} // namespace

class TestFolderList : public QObject {
    Q_OBJECT
private slots:
    void cutText();
    // Qt Test pairs this with scan() by the _data suffix and runs scan() once for each row added
    // here.
    void scan_data();
    void scan();
};

void TestFolderList::cutText()
{
    QCOMPARE(folderListCutText(renderBareText(QStringLiteral("xA@"))), QStringLiteral("xA@</BODY>"));
    // Exactly 21 characters leave nothing and a 22nd is the first one kept; shorter input gives an
    // empty string too.
    QCOMPARE(folderListCutText(QString(21, QLatin1Char('h'))), QString());
    QCOMPARE(folderListCutText(QStringLiteral("short")), QString());
    QCOMPARE(folderListCutText(QString(21, QLatin1Char('h')) + QLatin1Char('z')), QStringLiteral("z"));
}

void TestFolderList::scan_data()
{
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QStringList>("expected");

    QStringList twelve;
    // The leading "x" fills the first position, which the scan skips; without it the "C" of
    // "Carte1" would be lost.
    QString twelveBody = QStringLiteral("x");
    for (int i = 1; i <= 12; ++i) {
        twelve << QStringLiteral("Carte%1").arg(i);
        twelveBody += twelve.last() + QLatin1Char('@');
    }

    QTest::newRow("two names") << cutOf("xA@B@") << boxes({"A", "B"});
    QTest::newRow("leading @ is never read") << cutOf("@A@") << boxes({"A"});
    QTest::newRow("twelve names keep ten") << cutOf(twelveBody) << twelve.mid(0, 10);
    QTest::newRow("empty field counts, stores nothing") << cutOf("xA@@B@") << boxes({"A", "-", "B"});
    QTest::newRow("@ as second character: empty first field") << cutOf("x@B@") << boxes({"-", "B"});
    QTest::newRow("no @") << cutOf("xABC") << boxes({});
    // Passed without cutOf(), which would append the "</BODY>" tail and so never give an empty
    // text.
    QTest::newRow("empty text") << QString() << boxes({});
    QTest::newRow("blanks belong to the name") << cutOf("x A B @C @") << boxes({" A B ", "C "});
    QTest::newRow("escaped ampersand") << cutOf("xA&B@") << boxes({"A&amp;B"});
    // Reading the body turns "&amp;" into "&" and rendering escapes it again, so this row expects
    // the same name as the one above.
    QTest::newRow("server-written ampersand arrives escaped once") << cutOf("xA&amp;B@") << boxes({"A&amp;B"});
    QTest::newRow("server-written numeric reference") << cutOf("xCart&#233;@") << boxes({"Carté"});
    QTest::newRow("text after the last @ is ignored") << cutOf("xA@rest") << boxes({"A"});

    // Bound: a name is stored only when the position after its "@" is below 10000.
    const QString filler(9996, QLatin1Char('N'));   // positions 2 .. 9997
    // The "@" at 9998 is followed by position 9999, so the filler is stored; the "@" after "B" is
    // at 10000, so "B" is not.
    QTest::newRow("@ at 9998 is stored") << (QStringLiteral("x") + filler + QStringLiteral("@B@"))
                                         << boxes({filler});
    // One more "N" moves the "@" to 9999; the position after it is 10000, no longer below the
    // bound.
    QTest::newRow("@ at 9999 is not") << (QStringLiteral("x") + filler + QStringLiteral("N@B@"))
                                      << boxes({});
    // "xA@" takes positions 1 to 3 and the 9995 "N" take 4 to 9998, so the second "@" is at 9999
    // and only "A" is kept.
    QTest::newRow("names before the bound stay")
        << (QStringLiteral("xA@") + QString(9994, QLatin1Char('N')) + QStringLiteral("N@"))
        << boxes({"A"});
}

void TestFolderList::scan()
{
    QFETCH(QString, cut);
    QFETCH(QStringList, expected);
    // List comparison includes the length, so even an empty cut must return one entry for each
    // box.
    QCOMPARE(scanFolderList(cut), expected);
}

QTEST_APPLESS_MAIN(TestFolderList)
#include "test_folder_list.moc"
