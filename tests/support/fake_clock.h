#pragma once

#include "platform/clock.h"

#include <QMultiMap>

#include <functional>

namespace tarvel::test {

// A clock that moves only when the program waits on it: each wait runs the
// pending events and then advances one whole second, so a 60-second phase runs
// in milliseconds. Actions scheduled for a second run when the clock reaches it.
class FakeClock : public Clock {
public:
    explicit FakeClock(qint64 start = 1'000'000) : m_now(start), m_start(start) {}

    qint64 currentSecond() const override { return m_now; }
    void waitForEventsOrNextSecond() override;

    qint64 start() const { return m_start; }
    qint64 elapsed() const { return m_now - m_start; }
    int waits() const { return m_waits; }

    // Sets the time (forwards or back) without running anything.
    void setNow(qint64 second) { m_now = second; }
    // Runs action once the clock has reached start() + elapsedSecond.
    void atElapsed(qint64 elapsedSecond, std::function<void()> action);

private:
    qint64 m_now;
    qint64 m_start;
    int m_waits = 0;
    QMultiMap<qint64, std::function<void()>> m_actions;
};

} // namespace tarvel::test
