#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace tarvel {

// The clock of the windows' timed phases: the time to the whole second, and
// a wait for the next one.
class Clock {
public:
    virtual ~Clock() = default;

    // Current time, counted in whole seconds.
    virtual qint64 currentSecond() const = 0;

    // Sleeps until a window event is pending or the next whole second begins,
    // then runs the pending events. Costs no CPU while idle.
    virtual void waitForEventsOrNextSecond() = 0;
};

// The clock of a transfer's pace: the time to the millisecond, and a wait
// until a given millisecond.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;

    // Current time, counted in milliseconds.
    virtual qint64 currentMillisecond() const = 0;

    // Sleeps until a window event is pending or the clock reaches millisecond
    // (at once when it already has), then runs the pending events. Costs no
    // CPU while idle.
    virtual void waitForEventsOrMillisecond(qint64 millisecond) = 0;
};

// The system's wall clock; waits on the Qt event loop.
class SystemClock : public Clock {
public:
    qint64 currentSecond() const override;
    void waitForEventsOrNextSecond() override;
};

// Time since the clock was made, on a clock the system never sets back or
// forward: for time bounds that must not jump with the wall clock. Waits on
// the Qt event loop.
class MonotonicClock : public MillisecondClock {
public:
    MonotonicClock();
    qint64 currentMillisecond() const override;
    void waitForEventsOrMillisecond(qint64 millisecond) override;

private:
    QElapsedTimer m_elapsed;
};

// Waits until the number of whole seconds since the call, taken without its
// sign, reaches seconds; window events run meanwhile. A clock set back ends
// the wait as soon as the difference reaches seconds the other way.
void waitWholeSeconds(Clock &clock, int seconds);

} // namespace tarvel
