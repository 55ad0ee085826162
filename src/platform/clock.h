#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace tarvel {

// The wall clock to the whole second, and the one way the program waits on it.
class Clock {
public:
    virtual ~Clock() = default;

    // Current time, counted in whole seconds.
    virtual qint64 currentSecond() const = 0;

    // Sleeps until a window event is pending or the next whole second begins,
    // then runs the pending events. Costs no CPU while idle.
    virtual void waitForEventsOrNextSecond() = 0;
};

// The system clock; waits on the Qt event loop.
class SystemClock : public Clock {
public:
    qint64 currentSecond() const override;
    void waitForEventsOrNextSecond() override;
};

// Seconds since the clock was made, on a clock the system never sets back or
// forward: for time bounds that must not jump with the wall clock.
class MonotonicClock : public Clock {
public:
    MonotonicClock();
    qint64 currentSecond() const override;
    void waitForEventsOrNextSecond() override;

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
