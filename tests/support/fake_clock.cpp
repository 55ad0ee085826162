/*
 * Advances simulated time by one second per wait and runs the due actions from a map keyed by
 * absolute second.
 */
#include "support/fake_clock.h"

#include "platform/events.h"

namespace tarvel::test {

void FakeClock::waitForEventsOrNextSecond()
{
    ++m_waits;
    letEventsRun();
    ++m_now;
    while (!m_actions.isEmpty() && m_actions.firstKey() <= m_now) {
        const auto first = m_actions.begin();
        const std::function<void()> action = first.value();
        // Erased before it runs, so an action may schedule another, even for the current second,
        // without upsetting this loop.
        m_actions.erase(first);
        action();
    }
}

void FakeClock::atElapsed(qint64 elapsedSecond, std::function<void()> action)
{
    m_actions.insert(m_start + elapsedSecond, std::move(action));
}

} // namespace tarvel::test
