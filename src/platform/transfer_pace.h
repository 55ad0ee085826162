#pragma once

#include <QtGlobal>

#include <cstddef>
#include <deque>
#include <utility>

namespace tarvel {

// The slowest a transfer may go: while its body is not complete, it is given
// up once fewer than kMinBytes have arrived in the last kWindowMs (so also
// when nothing at all arrives that long). A server that trickles a byte now
// and then can no longer hold a fetch for ever.
class TransferPace {
public:
    static constexpr qint64 kWindowMs = 60'000;
    static constexpr qint64 kMinBytes = 1024;

    explicit TransferPace(qint64 startMs);

    // Notes the body bytes received so far (a count that only grows) at this
    // millisecond of a clock that only moves forward; true when the transfer
    // has gone too slow. A clock set back starts the window again from here.
    bool tooSlow(qint64 nowMs, qint64 bytesReceived);

    // The millisecond at which the transfer goes too slow if no further byte
    // arrives.
    qint64 givesUpAt() const;

protected:
    // How many readings are kept: never more than kMinBytes, however long
    // the transfer.
    std::size_t readingsKept() const { return m_readings.size(); }

private:
    // The first time the body held more than the bytes received minus
    // kMinBytes decides: a whole window after it, fewer than kMinBytes have
    // come since the window began. So the readings kept, (millisecond, bytes
    // received by then) oldest first, are those whose byte count grew, and
    // only those that count more than the bytes received minus kMinBytes.
    std::deque<std::pair<qint64, qint64>> m_readings;
    qint64 m_lastMs;
};

} // namespace tarvel
