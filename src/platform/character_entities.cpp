#include "platform/character_entities.h"

#include "platform/windows_1252.h"

#include <optional>

namespace tarvel {

namespace {

struct NamedEntity {
    const char *name;
    char16_t character;
};

constexpr NamedEntity kNamedEntities[] = {
    {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u'\u00A0'},
};

// "#x10FFFF" is the longest name an entity of the list above or a character
// reference can have.
constexpr int kLongestName = 8;

bool isDigitOfBase(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return true;
    return hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
}

// A character reference's code: "#233" or "#xE9".
std::optional<char32_t> referencedCode(const QString &name)
{
    if (!name.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
    const QString digits = name.mid(hex ? 2 : 1);
    if (digits.isEmpty())
        return std::nullopt;
    // Each digit is checked first because toUInt alone would also accept a sign or surrounding
    // spaces, as in "+65".
    for (const QChar c : digits) {
        if (!isDigitOfBase(c, hex))
            return std::nullopt;
    }
    bool ok = false;
    const uint code = digits.toUInt(&ok, hex ? 16 : 10);
    // Zero, surrogate halves and values above the Unicode range name no character, so such a
    // reference stays in the text as written.
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char32_t(code);
}

// The character an entity name (between "&" and ";") stands for.
std::optional<QString> entityText(const QString &name)
{
    for (const NamedEntity &entity : kNamedEntities) {
        if (name == QLatin1String(entity.name))
            return QString(QChar(entity.character));
    }
    if (const std::optional<char32_t> code = referencedCode(name)) {
        // Browsers read a reference below 256 as the Windows-1252 character
        // of that byte, which differs from the code point only from 128 to
        // 159: a server encoder on such a machine writes "’" as "&#146;".
        if (*code < 0x100)
            return QString(windows1252Character(uchar(*code)));
        return QString::fromUcs4(&*code, 1);
    }
    return std::nullopt;
}

} // namespace

QString decodeCharacterEntities(const QString &markup)
{
    QString text;
    text.reserve(markup.size());
    qsizetype i = 0;
    while (i < markup.size()) {
        const QChar c = markup.at(i);
        if (c == QLatin1Char('&')) {
            // The name and its ";" within reach.
            const qsizetype length = QStringView(markup).mid(i + 1, kLongestName + 1).indexOf(QLatin1Char(';'));
            // Zero means "&;" and -1 means no ";" in reach; both leave the "&" as text.
            if (length > 0) {
                if (const std::optional<QString> decoded = entityText(markup.mid(i + 1, length))) {
                    text += *decoded;
                    // Skips the "&", the name and the ";": for "&amp;" the length is 3 and the
                    // step is 5.
                    i += length + 2;
                    continue;
                }
            }
        }
        text += c;
        ++i;
    }
    return text;
}

} // namespace tarvel
