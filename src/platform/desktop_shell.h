#pragma once

#include "platform/shell.h"

namespace tarvel {

// Opens pages with the desktop's default browser and starts commands detached.
class DesktopShell : public Shell {
public:
    void openUrl(const QString &url) override;
    void startCommand(const QString &commandLine) override;
};

} // namespace tarvel
