#pragma once

#include "platform/platform.h"

#include <QList>

#include <memory>

class QNetworkAccessManager;

namespace tarvel {

struct DriveEntry;

// The real machine: system clock, drives from the mount table, Qt's HTTP
// client, Qt message boxes, the desktop's default browser, X11 windows.
class NativePlatform {
public:
    // driveTable: when given, replaces the machine's drive table (simulator).
    // offline: the connection test reports not connected (simulator).
    explicit NativePlatform(QString urlServeur, const QList<DriveEntry> *driveTable = nullptr,
                            bool offline = false);
    ~NativePlatform();

    Platform platform() const { return m_platform; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    Platform m_platform;
};

} // namespace tarvel
