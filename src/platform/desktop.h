#pragma once

#include <QString>

namespace tarvel {

// Connection state as the system reports it.
struct ConnectionState {
    bool connected = false;
    quint32 flags = 0;   // bit value 2: connected through a LAN
};
inline constexpr quint32 kConnectionLan = 2;

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual ConnectionState connectionState() = 0;
    // Posts a close request to one top-level window with this title (letter
    // case not considered) and returns at once. True when a window was found.
    virtual bool closeWindowByTitle(const QString &title) = 0;
};

} // namespace tarvel
