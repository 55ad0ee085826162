#pragma once

#include <QByteArray>
#include <QString>

namespace tarvel {

class Drives;
class Transfer;

// The file name a download takes on the unit: the URL's text after its last "/".
QString fileNameOfUrl(const QString &url);

// folder + one backslash (only when the folder lacks it) + file name.
QString destinationPath(const QString &folder, const QString &fileName);

// Writes fetched bytes into a folder of the unit under the URL's file name.
// No bytes write nothing (an existing file keeps its content); the folder is
// never created. True when the file reached the unit.
bool writeDownloaded(Drives &drives, const QByteArray &bytes, const QString &folder,
                     const QString &url);

// The one download of a file onto the unit: fetch the whole body, then write
// it as writeDownloaded does. True when the file reached the unit.
bool telecharge_vers_gps(Transfer &transfer, Drives &drives, const QString &url,
                         const QString &folder);

} // namespace tarvel
