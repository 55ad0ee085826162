/*
 * Converts between Windows-1252 bytes and Qt strings through one table for 0x80 to 0x9F; outside
 * that range byte and character code are equal. Decoding accepts any byte, while encoding gives up
 * at the first character without one.
 */
#include "platform/windows_1252.h"

namespace tarvel {

namespace {

// The characters of bytes 0x80 to 0x9F.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isHighControlByte(char16_t code)
{
    return code >= 0x80 && code <= 0x9F;
}

// The byte of one character; nothing when the code page has none for it.
std::optional<char> windows1252Byte(char16_t character)
{
    // U+0081 stands for itself in the table and passes here. U+0080 does not, and the search below
    // finds no entry for it either, so it has no byte; U+20AC is found at index 0 and gives 0x80.
    if (character < 0x100 && (!isHighControlByte(character) || kHighControls[character - 0x80] == character))
        return char(character);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == character)
            return char(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QChar windows1252Character(uchar byte)
{
    return isHighControlByte(byte) ? QChar(kHighControls[byte - 0x80]) : QChar(byte);
}

QString fromWindows1252(const QByteArray &bytes)
{
    // One byte makes exactly one character, so the loop fills the whole uninitialised text.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = windows1252Character(uchar(byte));
    return text;
}

std::optional<QByteArray> toWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar character : text) {
        const std::optional<char> byte = windows1252Byte(character.unicode());
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

} // namespace tarvel
