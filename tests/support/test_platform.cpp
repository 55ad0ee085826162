/*
 * Wires the test doubles into one Platform and builds a form registry on it. The registry is
 * created in the constructor body, once the members the platform points to exist, and the
 * destructor drops it while they still do.
 */
#include "support/test_platform.h"

#include "program/program.h"
#include "support/event_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace tarvel::test {

TestPlatform::TestPlatform(int browserTimeoutMs, bool scriptedBrowsers)
    : transfer(network, transferClock), browsers(network, browserTimeoutMs),
      m_scripted(scriptedBrowsers)
{
    m_forms = std::make_unique<FormRegistry>(platform());
    registerProgramForms(*m_forms);
    m_forms->setProgramEndHandler([this] { ++m_programEnds; });
}

TestPlatform::~TestPlatform()
{
    // Reset by hand so that deletions the registry leaves pending can run on the next line, before
    // the doubles go.
    m_forms.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Platform TestPlatform::platform()
{
    // Holds pointers into this object, so a copy must not be used after it is destroyed.
    Platform p;
    p.urlServeur = server.baseUrl();
    p.clock = &clock;
    p.drives = &drives;
    p.transfer = &transfer;
    p.browsers = m_scripted ? static_cast<BrowserViewFactory *>(&scriptedBrowsers) : &browsers;
    p.messages = &messages;
    p.shell = &shell;
    p.desktop = &desktop;
    return p;
}

bool TestPlatform::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return runEventsUntil(condition, timeoutMs);
}

void TestPlatform::settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Sent explicitly, because processEvents alone may leave deleteLater requests pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tarvel::test
