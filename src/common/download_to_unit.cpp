/*
 * Fetches a file by its URL and writes it into a folder of the unit; an empty body stops before
 * any write, so it counts as a failed download.
 */
#include "common/download_to_unit.h"

#include "platform/drives.h"
#include "platform/transfer.h"

namespace tarvel {

QString fileNameOfUrl(const QString &url)
{
    // Without a "/", lastIndexOf returns -1 and the whole text is kept; a URL ending in "/" gives
    // an empty name.
    return url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
}

QString destinationPath(const QString &folder, const QString &fileName)
{
    if (folder.endsWith(QLatin1Char('\\')))
        return folder + fileName;
    return folder + QLatin1Char('\\') + fileName;
}

bool writeDownloaded(Drives &drives, const QByteArray &bytes, const QString &folder,
                     const QString &url)
{
    if (bytes.isEmpty())
        return false;
    return drives.writeFile(destinationPath(folder, fileNameOfUrl(url)), bytes);
}

bool telecharge_vers_gps(Transfer &transfer, Drives &drives, const QString &url,
                         const QString &folder)
{
    const QByteArray bytes = transfer.fetch(url);
    return writeDownloaded(drives, bytes, folder, url);
}

} // namespace tarvel
