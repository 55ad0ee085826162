// The fields of the sign-in answer at their places in the page markup, and the
// version's text comparison.

#include "platform/browser_view.h"
#include "platform/character_entities.h"
#include "signin/signin_answer.h"

#include <QtTest>

using namespace tarvel;

// Checks how a sign-in answer is read back once it has been rendered as page markup, then
// exercises the character reference decoder and the version comparison by themselves. The field
// and length tables send a raw answer through renderBareText and hand the markup to
// readSignInAnswer, which takes status, step and account text by position in the escaped markup.
// The version is expected from the decoded text instead, so it can differ from what stands at its
// markup places. The expected values depend on a head of 21 characters and a tail of 7 around the
// text.
Q_DECLARE_METATYPE(tarvel::SignInAnswer::Status)

class TestSignInAnswer : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its _data twin by name: the twin fills the table, then the slot
    // runs once for each row. Rename both together.
    void fields_data();
    void fields();
    void accountTextLength_data();
    void accountTextLength();
    void readsFixedPlacesWithoutLookingAtTheHead();
    void characterEntities_data();
    void characterEntities();
    void textComparison_data();
    void textComparison();
    void newerVersion_data();
    void newerVersion();
};

void TestSignInAnswer::fields_data()
{
    QTest::addColumn<QString>("answerText");
    // The enum can be a column type because Q_DECLARE_METATYPE makes it known to Qt; addColumn,
    // QFETCH and QTEST all need that.
    QTest::addColumn<SignInAnswer::Status>("status");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("vehicleStep");
    QTest::addColumn<QString>("accountText");

    using S = SignInAnswer::Status;
    // Counting from 0 in the rendered text, the status is at 0 to 2, the version at 3 and 4, the
    // step at 5, and the account text runs from 6 to the end.
    QTest::newRow("valid, vehicle step") << "oui10gDupont Transports" << S::Oui << "10" << "g" << "Dupont Transports";
    QTest::newRow("valid, no vehicle step") << "oui11tMartin" << S::Oui << "11" << "t" << "Martin";
    // Short answers: the status and step places then fall in the closing tag,
    // never checked; no version is taken from there.
    QTest::newRow("valid, status only") << "oui" << S::Oui << "" << "B" << "";
    // The text is followed by "</BODY>", so place 5 of "oui1</BODY>" is the slash. Place 4 is
    // already markup, hence no version.
    QTest::newRow("four characters: no version") << "oui1" << S::Oui << "" << "/" << "";
    QTest::newRow("five characters: a version") << "oui11" << S::Oui << "11" << "<" << "";
    // With no text the tail alone fills the places: place 5 of "</BODY>" is "Y".
    QTest::newRow("empty answer") << "" << S::Other << "" << "Y" << "";
    QTest::newRow("one character") << "o" << S::Other << "" << "D" << "";
    // An expiry carries no version: its places hold the end of "echu".
    QTest::newRow("expired") << "echu10Client" << S::Echu << "" << "0" << "Client";
    QTest::newRow("expired, bare") << "echu" << S::Echu << "" << "/" << "";
    QTest::newRow("refused") << "non10gX" << S::Other << "10" << "g" << "X";
    QTest::newRow("letter case counts") << "OUI10gX" << S::Other << "10" << "g" << "X";
    // Only the full word "echu" withholds the version. Here places 3 and 4 are read as usual and
    // give "o1".
    QTest::newRow("echo is not echu") << "echo10" << S::Other << "o1" << "0" << "";
    // The length that carries a version is the answer text's own: the escapes
    // of the markup count as the one character each stands for.
    QTest::newRow("tag of three characters: no version") << "<p>" << S::Other << "" << "&" << "gt;";
    // Two characters of text become ten of markup, "&amp;&amp;". Place 5 is the second "&", and
    // the remaining "amp;" has no ampersand left to decode.
    QTest::newRow("two ampersands: no version") << "&&" << S::Other << "" << "&" << "amp;";
    QTest::newRow("two less-than signs: no version") << "<<" << S::Other << "" << "l" << "t;";
    // Rendered as "ou&lt;&gt;", place 5 is the semicolon of the first escape, and the whole second
    // escape is left to decode to ">".
    QTest::newRow("four characters with escapes: no version") << "ou<>" << S::Other << "" << ";" << ">";
    QTest::newRow("references the server wrote count as their characters")
        << "&amp;&amp;" << S::Other << "" << "&" << "amp;";
    // The version is the text's own characters 4 and 5, the markup's escapes
    // decoded.
    QTest::newRow("five characters with escapes: the text's version") << "oui<>" << S::Oui << "<>" << "t" << ";>";
    // The account text starts inside the second escape, so that one stays as the bare "amp;" while
    // the three complete ones after it decode.
    QTest::newRow("five ampersands") << "&&&&&" << S::Other << "&&" << "&" << "amp;&&&";
    QTest::newRow("an ampersand before the version") << "a&b09" << S::Other << "09" << ";" << "b09";
    QTest::newRow("escapes before the version") << "<<<11" << S::Other << "11" << "l" << "t;<11";
    // The references are already plain digits in the markup, so "t" sits at place 5. Had they been
    // kept as sent, place 5 would hold the "4" of "&#49;".
    QTest::newRow("numeric references render as their characters") << "oui&#49;&#49;tX" << S::Oui << "11" << "t" << "X";
    // The markup escapes "&", "<" and ">"; the account text reads as sent.
    QTest::newRow("escaped characters read as sent")
        << "oui10tMartin & Fils <Transports>" << S::Oui << "10" << "t" << "Martin & Fils <Transports>";
    // A character reference the server wrote reads as its character, as in a browser.
    QTest::newRow("references the server wrote read as their characters")
        << "oui10tA&amp;B &lt;" << S::Oui << "10" << "t" << "A&B <";
    QTest::newRow("server-written ampersand") << "oui10tMartin &amp; Fils" << S::Oui << "10" << "t" << "Martin & Fils";
    QTest::newRow("server-written numeric reference") << "oui10t&#233;" << S::Oui << "10" << "t" << "é";
    QTest::newRow("server-written quotes") << "oui10t&quot;Dupont&quot;" << S::Oui << "10" << "t" << "\"Dupont\"";
    // One decoding turns "&amp;lt;" into "&lt;". A second one anywhere between rendering and
    // reading would give "<".
    QTest::newRow("server-written references decode once") << "oui10t&amp;lt;" << S::Oui << "10" << "t" << "&lt;";
    QTest::newRow("what is no known reference stays text")
        << "oui10t&foo; &#; &#x110000; &amp &" << S::Oui << "10" << "t" << "&foo; &#; &#x110000; &amp &";
    // One character of text is five of markup here, so the end of the account text must be found
    // in the markup before decoding.
    QTest::newRow("account text of one escaped character") << "oui10t&" << S::Oui << "10" << "t" << "&";
}

void TestSignInAnswer::fields()
{
    QFETCH(QString, answerText);
    const SignInAnswer answer = readSignInAnswer(renderBareText(answerText));
    QTEST(answer.status, "status");
    QTEST(answer.version, "version");
    // A null QChar turned into a QString is a string of length 1, which would not equal an empty
    // expectation; it is mapped to an empty string first.
    QTEST(answer.vehicleStep.isNull() ? QString() : QString(answer.vehicleStep), "vehicleStep");
    QTEST(answer.accountText, "accountText");
}

void TestSignInAnswer::accountTextLength_data()
{
    QTest::addColumn<int>("answerLength");
    QTest::addColumn<int>("accountLength");

    QTest::newRow("six characters: nothing") << 6 << 0;
    QTest::newRow("seven: one") << 7 << 1;
    QTest::newRow("short answer: nothing") << 2 << 0;
    // The bound applies to the account text alone, so the longest answer taken whole is six
    // characters longer than the bound.
    QTest::newRow("at the bound") << 6 + kMaxAccountTextLength << kMaxAccountTextLength;
    QTest::newRow("past the bound") << 6 + kMaxAccountTextLength + 500 << kMaxAccountTextLength;
}

void TestSignInAnswer::accountTextLength()
{
    QFETCH(int, answerLength);
    QFETCH(int, accountLength);
    QString answerText = QStringLiteral("oui10t");
    // Cycling through the alphabet makes a shifted account text differ from the expected slice,
    // which a run of one letter would hide. Length 7 adds just "a".
    for (int i = 0; answerText.size() < answerLength; ++i)
        answerText += QChar(u'a' + i % 26);
    // Matters only for lengths below 6, where the loop adds nothing: length 2 leaves "ou".
    answerText.truncate(answerLength);

    const QString account = readSignInAnswer(renderBareText(answerText)).accountText;
    QCOMPARE(account.size(), accountLength);
    QCOMPARE(account, answerText.mid(6, accountLength));
}

void TestSignInAnswer::readsFixedPlacesWithoutLookingAtTheHead()
{
    // Another head and tail of the same lengths change nothing: only the places count.
    const QString markup = QString(21, QLatin1Char('#')) + QStringLiteral("oui09gCompte") + QString(7, QLatin1Char('#'));
    const SignInAnswer answer = readSignInAnswer(markup);
    QCOMPARE(answer.status, SignInAnswer::Status::Oui);
    QCOMPARE(answer.version, QStringLiteral("09"));
    QCOMPARE(answer.vehicleStep, QLatin1Char('g'));
    QCOMPARE(answer.accountText, QStringLiteral("Compte"));

    // A shorter tail shifts the end: the length counts from the markup's end.
    const QString shortTail = QString(21, QLatin1Char('#')) + QStringLiteral("oui09gCompte##");
    // The markup has 21 + 12 + 2 = 35 characters. Taking off 28 for head and tail leaves 7, of
    // which 6 go to the fixed fields and one to the account text.
    QCOMPARE(readSignInAnswer(shortTail).accountText, QStringLiteral("C"));

    // A markup that ends before the fields yields empty ones.
    const SignInAnswer none = readSignInAnswer(QStringLiteral("<HEAD></HEAD>"));
    // These 13 characters end before place 21, where the status would start.
    QCOMPARE(none.status, SignInAnswer::Status::Other);
    QVERIFY(none.version.isEmpty());
    QVERIFY(none.vehicleStep.isNull());
    QVERIFY(none.accountText.isEmpty());
}

void TestSignInAnswer::characterEntities_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("text");

    QTest::newRow("the view's escapes") << "Dupont &amp; &lt;Fils&gt;" << "Dupont & <Fils>";
    QTest::newRow("one pass") << "&amp;lt; &amp;amp;" << "&lt; &amp;";
    QTest::newRow("quotes and no-break space") << "&quot;A&apos;&nbsp;B" << QStringLiteral("\"A'\u00A0B");
    // The decimal and hexadecimal forms of 233 must agree, and "X" works like "x". 128666 is
    // U+1F69A, beyond 16 bits, so it takes two QChars.
    QTest::newRow("character references") << "&#233;&#xE9;&#X20AC;&#128666;"
                                          << QStringLiteral("éé€\U0001F69A");
    QTest::newRow("tags stay text") << "<b>gras</b> &lt;i&gt;" << "<b>gras</b> <i>";
    QTest::newRow("no semicolon") << "A & B &amp" << "A & B &amp";
    QTest::newRow("unknown names kept") << "&eacute; &foo; &;" << "&eacute; &foo; &;";
    // Zero, a lone surrogate and a value above 0x10FFFF are refused as well as malformed digits;
    // the source text then stays unchanged.
    QTest::newRow("invalid references kept") << "&#; &#x; &#0; &#xD800; &#x110000; &#12a; &# 1;"
                                             << "&#; &#x; &#0; &#xD800; &#x110000; &#12a; &# 1;";
    // The number is 65, a valid "A", but the padding puts the semicolon 12 characters after the
    // ampersand, too far for the decoder.
    QTest::newRow("semicolon out of reach") << "&#0000000065; &amp" << "&#0000000065; &amp";
    QTest::newRow("at both ends") << "&gt;x&lt;" << ">x<";
    // As browsers read them: 128 .. 159 are the Windows-1252 characters of
    // those bytes; the five bytes the code page leaves unassigned stay controls.
    QTest::newRow("references to Windows-1252 bytes") << "L&#146;H&ocirc;te &#x80; &#150;&#156;"
                                                      << QStringLiteral("L’H&ocirc;te € –œ");
    QTest::newRow("unassigned bytes") << "&#129;&#x8D;&#143;&#144;&#157;"
                                      << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    // 127 and 160 lie just outside the remapped range and keep their own code points.
    QTest::newRow("around the range") << "&#127;&#160;&#x7F;&#xA0;" << QStringLiteral("\u007F\u00A0\u007F\u00A0");
}

void TestSignInAnswer::characterEntities()
{
    QFETCH(QString, markup);
    QTEST(decodeCharacterEntities(markup), "text");
}

void TestSignInAnswer::textComparison_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("greater");

    QTest::newRow("equal") << "10" << "10" << false;
    QTest::newRow("by the first difference") << "11" << "10" << true;
    QTest::newRow("smaller first character") << "09" << "10" << false;
    // The first characters decide: "9" comes after "1", although 9 is less than 10 as a number.
    QTest::newRow("text, not number") << "9" << "10" << true;
    QTest::newRow("prefix is smaller") << "1" << "10" << false;
    QTest::newRow("longer with prefix is greater") << "101" << "10" << true;
    QTest::newRow("empty is smallest") << "" << "10" << false;
    QTest::newRow("anything beats empty") << " " << "" << true;
    QTest::newRow("by character code: lower case after upper") << "a" << "Z" << true;
    QTest::newRow("by character code: accent after letters") << QString::fromUtf8("é") << "z" << true;
}

void TestSignInAnswer::textComparison()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, greater);
    QCOMPARE(textGreaterThan(a, b), greater);
    // Equal texts are greater in neither direction, so the swapped check holds only for differing
    // ones.
    if (a != b)
        QCOMPARE(textGreaterThan(b, a), !greater);
}

void TestSignInAnswer::newerVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("newer");

    QTest::newRow("11") << "11" << true;
    QTest::newRow("10") << "10" << false;
    QTest::newRow("09") << "09" << false;
    QTest::newRow("9x") << "9x" << true;
    // The colon follows the digits in character code, so "1:" ranks above "10" at its second
    // character.
    QTest::newRow("1:") << "1:" << true;
    QTest::newRow("1 alone") << "1" << false;
    QTest::newRow("none") << "" << false;
}

void TestSignInAnswer::newerVersion()
{
    QFETCH(QString, version);
    QTEST(isNewerVersion(version), "newer");
}

// No application object is created; the functions under test work on strings alone.
QTEST_APPLESS_MAIN(TestSignInAnswer)
#include "test_signin_answer.moc"
