/*
 * Cuts the head off the folder page's markup and splits the rest into at most ten names.
 */
#include "signin/folder_list.h"

#include "platform/browser_view.h"

namespace tarvel {

QString folderListCutText(const QString &markup)
{
    return markup.size() > kBareTextHeadLength ? markup.mid(kBareTextHeadLength) : QString();
}

QStringList scanFolderList(const QString &cutText)
{
    QStringList names(kFolderNameBoxes);
    const QChar at = QLatin1Char('@');
    int position = 2;   // from 1; the first character is never read
    for (int field = 1;; ++field) {
        const int start = position;
        for (;;) {
            const bool isAt = position <= cutText.size() && cutText.at(position - 1) == at;
            ++position;
            // Tested before the "@", so a name whose "@" sits at position 9999 is dropped. It also
            // ends the scan of a short text.
            if (position >= kFolderScanBound)
                return names;
            if (isAt)
                break;
        }
        // From its start up to, not including, its "@".
        const int length = position - start - 1;
        // With "xAB@C@", the first "@" leaves position at 5, so length is 5 - 2 - 1 = 2 and the
        // name is "AB". Fields after the tenth are read but not stored.
        if (field <= kFolderNameBoxes && length > 0)
            names[field - 1] = cutText.mid(start - 1, length);
    }
}

} // namespace tarvel
