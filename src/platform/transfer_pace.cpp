#include "platform/transfer_pace.h"

namespace tarvel {

TransferPace::TransferPace(qint64 startMs) : m_lastMs(startMs)
{
    m_readings.emplace_back(startMs, 0);
}

bool TransferPace::tooSlow(qint64 nowMs, qint64 bytesReceived)
{
    if (nowMs < m_lastMs) {
        // A clock set back: the window starts again from here.
        m_readings.clear();
        m_readings.emplace_back(nowMs, bytesReceived);
        m_lastMs = nowMs;
        return false;
    }
    m_lastMs = nowMs;
    // A count that did not grow changes no decision: the earlier reading
    // with the same count stands for it.
    if (bytesReceived > m_readings.back().second)
        m_readings.emplace_back(nowMs, bytesReceived);
    // The latest reading always stays: it counts more than itself minus kMinBytes.
    while (m_readings.front().second <= bytesReceived - kMinBytes)
        m_readings.pop_front();
    return nowMs >= givesUpAt();
}

qint64 TransferPace::givesUpAt() const
{
    return m_readings.front().first + kWindowMs;
}

} // namespace tarvel
