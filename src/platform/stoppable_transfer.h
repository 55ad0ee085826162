#pragma once

#include "platform/transfer.h"

namespace tarvel {

// A transfer that stops for good: once its condition holds, the fetch in
// flight is abandoned and every later fetch is refused without a request.
class StoppableTransfer : public Transfer {
public:
    StoppableTransfer(Transfer &inner, GiveUp stopped)
        : m_inner(inner), m_stopped(std::move(stopped))
    {
    }

    QByteArray fetch(const QString &url, const GiveUp &giveUp = GiveUp()) override
    {
        if (m_stopped())
            return QByteArray();
        return m_inner.fetch(url, [this, &giveUp] { return m_stopped() || (giveUp && giveUp()); });
    }

private:
    Transfer &m_inner;
    GiveUp m_stopped;
};

} // namespace tarvel
