#pragma once

#include "platform/clock.h"

namespace tarvel::test {

// A clock that moves only when the test moves it. A wait on it sleeps until
// a window event arrives (its seconds never wake it), so a transfer timed on
// it runs against the real network at real speed, and its time bounds are
// crossed exactly when the test says.
class ManualClock : public Clock {
public:
    qint64 currentSecond() const override { return m_now; }
    void waitForEventsOrNextSecond() override;

    // Moves the clock on and wakes a wait in progress.
    void advance(qint64 seconds);

private:
    qint64 m_now = 5'000'000;
};

} // namespace tarvel::test
