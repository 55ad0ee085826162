#pragma once

#include <QString>

namespace tarvel {

// Reads the hidden and system bits of an entry on a FAT file system. Returns
// false when the attributes cannot be read (not FAT, not Linux, no such entry).
bool readFatHiddenOrSystem(const QString &realPath, bool *hiddenOrSystem);

} // namespace tarvel
