#pragma once

#include <QtGlobal>

#include <deque>
#include <utility>

namespace tarvel {

// The slowest a transfer may go: while its body is not complete, it is given
// up once fewer than kMinBytes have arrived in the last kWindowSeconds (so
// also when nothing at all arrives that long). A server that trickles a byte
// now and then can no longer hold a fetch for ever.
class TransferPace {
public:
    static constexpr int kWindowSeconds = 60;
    static constexpr qint64 kMinBytes = 1024;

    explicit TransferPace(qint64 startSecond);

    // Notes the body bytes received so far at this second (whole seconds of a
    // clock that only moves forward); true when the transfer has gone too slow.
    bool tooSlow(qint64 second, qint64 bytesReceived);

private:
    // (second, bytes received by then), oldest first; the front is the last
    // reading at or before the start of the current window.
    std::deque<std::pair<qint64, qint64>> m_readings;
};

} // namespace tarvel
