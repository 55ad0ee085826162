#pragma once

#include <QString>

namespace tarvel {

// The user's desktop shell.
class Shell {
public:
    virtual ~Shell() = default;
    // Opens a page in the user's default browser, maximised where the browser
    // allows it. The outcome is not reported.
    virtual void openUrl(const QString &url) = 0;
    // Starts a command line in a maximised window that takes the focus.
    virtual void startCommand(const QString &commandLine) = 0;
};

} // namespace tarvel
