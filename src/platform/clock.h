#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace tarvel {

// The clock the program reads, to the whole second or to the millisecond, and
// the ways the program waits on it.
class Clock {
public:
    virtual ~Clock() = default;

    // Current time, counted in whole seconds.
    virtual qint64 currentSecond() const = 0;

    // Current time, counted in milliseconds on the same time line (its
    // whole seconds are currentSecond()).
    virtual qint64 currentMillisecond() const = 0;

    // Sleeps until a window event is pending or the next whole second begins,
    // then runs the pending events. Costs no CPU while idle.
    virtual void waitForEventsOrNextSecond() = 0;

    // Sleeps until a window event is pending or the clock reaches millisecond
    // (at once when it already has), then runs the pending events. Costs no
    // CPU while idle.
    virtual void waitForEventsOrMillisecond(qint64 millisecond) = 0;
};

// The system clock; waits on the Qt event loop.
// A wait for a millisecond never sleeps past the next whole second, so a wall
// clock set back cannot hold it.
class SystemClock : public Clock {
public:
    qint64 currentSecond() const override;
    qint64 currentMillisecond() const override;
    void waitForEventsOrNextSecond() override;
    void waitForEventsOrMillisecond(qint64 millisecond) override;
};

// Time since the clock was made, on a clock the system never sets back or
// forward: for time bounds that must not jump with the wall clock.
class MonotonicClock : public Clock {
public:
    MonotonicClock();
    qint64 currentSecond() const override;
    qint64 currentMillisecond() const override;
    void waitForEventsOrNextSecond() override;
    void waitForEventsOrMillisecond(qint64 millisecond) override;

private:
    QElapsedTimer m_elapsed;
};

} // namespace tarvel

namespace tarvel {

// Waits until the number of whole seconds since the call, taken without its
// sign, reaches seconds; window events run meanwhile. A clock set back ends
// the wait as soon as the difference reaches seconds the other way.
void waitWholeSeconds(Clock &clock, int seconds);

} // namespace tarvel
