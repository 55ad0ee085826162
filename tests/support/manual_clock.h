#pragma once

#include "platform/clock.h"

namespace tarvel::test {

// A clock of milliseconds that moves only when the test moves it. A wait on
// it sleeps until a window event arrives (its time never wakes it), so a
// transfer timed on it runs against the real network at real speed, and its
// time bounds are crossed exactly when the test says.
class ManualClock : public MillisecondClock {
public:
    qint64 currentMillisecond() const override { return m_nowMs; }
    // Returns once the pending events have run when the clock has already
    // reached millisecond; otherwise waits for an event.
    void waitForEventsOrMillisecond(qint64 millisecond) override;

    // The millisecond the latest wait for a millisecond was to end at.
    qint64 lastWakeMillisecond() const { return m_lastWakeMs; }

    // Move the clock on and wake a wait in progress.
    void advance(qint64 seconds);
    void advanceMs(qint64 milliseconds);

private:
    qint64 m_nowMs = 5'000'000'000;
    qint64 m_lastWakeMs = 0;
};

} // namespace tarvel::test
