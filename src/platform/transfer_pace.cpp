#include "platform/transfer_pace.h"

namespace tarvel {

TransferPace::TransferPace(qint64 startSecond)
{
    m_readings.emplace_back(startSecond, 0);
}

bool TransferPace::tooSlow(qint64 second, qint64 bytesReceived)
{
    if (second < m_readings.back().first) {
        // A clock set back: the window starts again from here.
        m_readings.clear();
        m_readings.emplace_back(second, bytesReceived);
        return false;
    }
    if (second == m_readings.back().first)
        m_readings.back().second = bytesReceived;
    else
        m_readings.emplace_back(second, bytesReceived);

    const qint64 windowStart = second - kWindowSeconds;
    while (m_readings.size() > 1 && m_readings[1].first <= windowStart)
        m_readings.pop_front();
    if (m_readings.front().first > windowStart)
        return false; // not a whole window yet
    return bytesReceived - m_readings.front().second < kMinBytes;
}

} // namespace tarvel
