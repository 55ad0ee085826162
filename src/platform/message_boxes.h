#pragma once

#include <QString>

namespace tarvel {

inline const char kApplicationTitle[] = "Gps-Tarvel";

// Modal message boxes with the application's title. While one is shown the
// user-interface thread still runs window events.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void information(const QString &text) = 0;   // OK button
    virtual bool askYesNo(const QString &text) = 0;      // true only for Yes
};

} // namespace tarvel
