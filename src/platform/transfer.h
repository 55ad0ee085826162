#pragma once

#include <QByteArray>
#include <QString>

namespace tarvel {

// The transfer control: fetches a URL's whole body as bytes over HTTP, letting
// window events run while it waits. Only a complete 2xx body counts: an error
// status, a reset, a time-out or a body shorter than announced yields no bytes,
// and so does an empty body.
class Transfer {
public:
    virtual ~Transfer() = default;
    virtual QByteArray fetch(const QString &url) = 0;
};

} // namespace tarvel
