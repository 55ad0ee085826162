#pragma once

#include "platform/form_registry.h"
#include "platform/http_browser_view.h"
#include "platform/http_transfer.h"
#include "platform/platform.h"
#include "support/fake_clock.h"
#include "support/fixture_server.h"
#include "support/manual_clock.h"
#include "support/folder_drives.h"
#include "support/recording_doubles.h"

#include <QNetworkAccessManager>

#include <memory>

namespace tarvel::test {

// The program's windows over test doubles: a fixture data server on loopback,
// Qt's real HTTP client and browser view against it, folder drives, the fake
// clock, recording message boxes, shell and desktop. The registry has every
// window of the program registered; the end of the program is recorded.
class TestPlatform {
public:
    // browserTimeoutMs: the browser views' inactivity time-out, short in tests.
    // scriptedBrowsers: the windows get scripted browser views in place of
    // HTTP ones, and the test completes their documents itself.
    explicit TestPlatform(int browserTimeoutMs = 2000, bool scriptedBrowsers = false);
    ~TestPlatform();

    FixtureServer server;
    FolderDrives drives;
    FakeClock clock;
    RecordingMessageBoxes messages;
    RecordingShell shell;
    FakeDesktop desktop;
    QNetworkAccessManager network;
    // The transfer's time bounds run on a clock of their own, which moves
    // only when a test moves it.
    ManualClock transferClock;
    HttpTransfer transfer;
    HttpBrowserViewFactory browsers;
    ScriptedBrowserFactory scriptedBrowsers;

    Platform platform();
    FormRegistry &forms() { return *m_forms; }
    bool programEnded() const { return m_programEnds > 0; }
    int programEnds() const { return m_programEnds; }

    // Runs Qt events until the condition holds or the bound elapses.
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
    // Runs pending events and the deletions of unloaded windows.
    void settle();

private:
    bool m_scripted;
    std::unique_ptr<FormRegistry> m_forms;
    int m_programEnds = 0;
};

} // namespace tarvel::test
