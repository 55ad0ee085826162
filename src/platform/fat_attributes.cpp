/*
 * Asks the Linux kernel for an entry's FAT attributes, and reports failure on other systems.
 */
#include "platform/fat_attributes.h"

#include <QFile>

#ifdef __linux__
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace tarvel {

bool readFatHiddenOrSystem(const QString &realPath, bool *hiddenOrSystem)
{
#ifdef __linux__
    const QByteArray native = QFile::encodeName(realPath);
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    __u32 attributes = 0;
    const bool ok = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
    ::close(fd);
    // On failure the caller's variable is left untouched, so only the return value tells whether
    // it was set.
    if (ok && hiddenOrSystem)
        *hiddenOrSystem = (attributes & (ATTR_HIDDEN | ATTR_SYS)) != 0;
    return ok;
#else
    Q_UNUSED(realPath);
    Q_UNUSED(hiddenOrSystem);
    return false;
#endif
}

} // namespace tarvel
