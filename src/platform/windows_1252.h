#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>

namespace tarvel {

// The Windows-1252 code page (Western European Windows), built in, so that
// nothing depends on the code pages the Qt build carries. It is Latin-1 but
// for 0x80 to 0x9F, which hold "€", "‚", "œ", "’" and the like; the five
// bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep
// their Latin-1 control character, as Windows itself decodes them.

// The character of one byte.
QChar windows1252Character(uchar byte);

// Decodes bytes.
QString fromWindows1252(const QByteArray &bytes);

// The bytes of a text, when every one of its characters is in the code page;
// nothing otherwise.
std::optional<QByteArray> toWindows1252(const QString &text);

} // namespace tarvel
