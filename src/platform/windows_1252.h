#pragma once

#include <QByteArray>
#include <QString>

namespace tarvel {

// Decodes bytes in the Windows-1252 code page (Western European Windows).
// It is Latin-1 but for 0x80 to 0x9F, which hold "€", "‚", "œ", "’" and the
// like; the five bytes the code page leaves unassigned keep their Latin-1
// control character, as Windows itself decodes them. Built in, so the result
// does not depend on the code pages the Qt build carries.
QString fromWindows1252(const QByteArray &bytes);

} // namespace tarvel
