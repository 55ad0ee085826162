#pragma once

#include <QString>

namespace tarvel {

class Drives;

// The word for a drive's type, as the scans compare it ("Disque amovible").
QString type_disque(Drives &drives, const QString &root);
QString driveTypeWord(int typeCode);

inline const char kRemovableDriveWord[] = "Disque amovible";

} // namespace tarvel
