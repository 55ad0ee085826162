#pragma once

#include <QString>

namespace tarvel {

class BrowserViewFactory;
class Clock;
class Desktop;
class Drives;
class MessageBoxes;
class Shell;
class Transfer;

// Everything the windows use of the machine, handed to the form registry.
// The pointers are not owned; whoever builds the bundle keeps them alive.
struct Platform {
    QString urlServeur;          // base address of the data server, ends with "/"
    Clock *clock = nullptr;
    Drives *drives = nullptr;
    Transfer *transfer = nullptr;
    BrowserViewFactory *browsers = nullptr;
    MessageBoxes *messages = nullptr;
    Shell *shell = nullptr;
    Desktop *desktop = nullptr;
};

} // namespace tarvel
