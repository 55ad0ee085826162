#pragma once

#include <QString>
#include <QStringList>

namespace tarvel {

// The map-folder list of listing-dossiers-tomtom.asp as the window sees it:
// the page markup less its 21-character head, that is one leading character
// that is never read, then names each ended by "@", then whatever follows.
inline constexpr int kFolderNameBoxes = 10;
inline constexpr int kFolderScanBound = 10000;

// The markup less its first 21 characters (empty when it is no longer).
QString folderListCutText(const QString &markup);

// Scans the cut text from position 2: each field ends at an "@"; a position
// past the end gives no character. The scan ends when the position reaches
// 10000, before the field being read is stored. Returns ten entries, one per
// name box: the name for that box, or an empty text when the box keeps what
// it holds (no such field, an empty field, or a field cut off by the bound).
QStringList scanFolderList(const QString &cutText);

} // namespace tarvel
