#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace tarvel {

// The transfer control: fetches a URL's whole body as bytes over HTTP, letting
// window events run while it waits. Only a complete body with status 200 (or
// 203) counts: any other status, a content encoding, a reset, a body shorter
// than announced, a body too large, a transfer gone too slow or a markup page
// in place of a file yields no bytes, and so does an empty body.
class Transfer {
public:
    // Asked each time the wait wakes; true abandons the fetch at once, with no
    // bytes (a stop the user asked for).
    using GiveUp = std::function<bool()>;

    virtual ~Transfer() = default;
    virtual QByteArray fetch(const QString &url, const GiveUp &giveUp = GiveUp()) = 0;
};

} // namespace tarvel
