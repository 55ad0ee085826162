#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tarvel::test {

// How the fixture server answers one path.
struct FixtureAnswer {
    enum class Mode {
        Normal,     // status and body as given
        CutShort,   // announces the body's length, sends half of it, closes
        Stall,      // sends the headers, then nothing until the server stops
        Paced,      // sends the headers, then a chunk each time the test releases one
        Chunked,    // no length: the body, repeats times over, a chunk each time,
                    // as fast as the client takes it (chunkedBytesSent counts)
        UntilClose, // no length and no chunks: the body, then the connection closes
    };
    int status = 200;
    QByteArray body;
    Mode mode = Mode::Normal;
    QByteArray contentType = "text/plain";
    int chunkSize = 0;   // Paced: bytes a chunk
    int repeats = 1;     // Chunked: times the body goes out
    // Further headers of the answer, as given ("Content-Encoding", "gzip").
    QList<QPair<QByteArray, QByteArray>> headers;

    // Headers at once, then the whole body only once the test releases it:
    // a fetch that was not abandoned meanwhile would receive it.
    static FixtureAnswer heldBack(const QByteArray &body)
    {
        FixtureAnswer held{200, body, Mode::Paced, "application/octet-stream"};
        held.chunkSize = int(body.size());
        return held;
    }
};

// A real HTTP data server on 127.0.0.1 (ephemeral port), in its own thread, so
// the program's client in the main thread talks to it over loopback sockets.
// It serves answers by decoded path (the query is ignored: pages answer the
// same whatever their keys) and records every request target exactly as it
// arrived on the request line. Unknown paths get 404.
class FixtureServer {
public:
    FixtureServer();
    ~FixtureServer();
    FixtureServer(const FixtureServer &) = delete;
    FixtureServer &operator=(const FixtureServer &) = delete;

    // "http://127.0.0.1:PORT/": the url_serveur of the program under test.
    QString baseUrl() const;
    int port() const;

    // path: decoded, from the root, without the leading "/" ("data/pw/x.gpi").
    void setAnswer(const QString &path, const FixtureAnswer &answer);
    void setBody(const QString &path, const QByteArray &body, int status = 200);
    void remove(const QString &path);
    // One answer for every path that has none of its own (404 by default).
    void setFallback(const FixtureAnswer &answer);

    // Request targets in arrival order ("/listing.asp?login=a%26b&password=x").
    QStringList targets() const;
    void clearTargets();

    // Runs in the main thread (queued) for each request, after it is recorded;
    // never once the server is gone.
    void setRequestObserver(std::function<void(const QString &target)> observer);

    // Paced answers: lets this many more chunks go out (from any thread).
    void releaseChunks(int count = 1);

    // Chunked answers, all together: the body bytes the server managed to
    // send, and whether one ended before its whole body went out (a write
    // failed: the client had closed the connection).
    qint64 chunkedBytesSent() const;
    bool chunkedStreamCut() const;

    // Runs Qt events until the server has recorded count requests or the bound
    // elapses; true when reached.
    bool waitForTargetCount(int count, int timeoutMs = 5000) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace tarvel::test
