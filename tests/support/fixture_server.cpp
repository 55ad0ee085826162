/*
 * Serves prepared HTTP answers from a listening thread while the test steers it from outside. A
 * request is recorded and matched to an answer under the mutex, then announced to the observer
 * through the application's event queue, and last turned into a response whose content provider
 * may wait for the test. Both sides share one State, which the setters, the getters and the
 * waiting or counting providers lock for short moments. Destruction has to wake waiting providers
 * before it joins the thread.
 */
#include "support/fixture_server.h"

#include "support/event_wait.h"

#include <httplib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace tarvel::test {

struct FixtureServer::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    // Guards the answers, targets, observer, counters and stop flag. The port needs no lock, as it
    // is set before the thread starts.
    mutable std::mutex mutex;
    // Signalled for a stop and for released chunks alike, so a waiter has to check its own
    // condition after waking.
    std::condition_variable stopped;
    bool stopping = false;
    int releasedChunks = 0;   // Paced: chunks the test let out, all answers together
    qint64 chunkedBytesSent = 0;    // Chunked: all answers together
    bool chunkedStreamCut = false;
    QMap<QString, FixtureAnswer> answers;
    FixtureAnswer fallback{404, "Not Found", FixtureAnswer::Mode::Normal, "text/plain"};
    QStringList targets;
    std::function<void(const QString &)> observer;
    QPointer<QCoreApplication> app;
    // False once the server is gone: an observer call still queued then is dropped.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
};

namespace {

void answer(FixtureServer::State &state, const httplib::Request &request, httplib::Response &response)
{
    const QString target = QString::fromStdString(request.target);
    QString path = QString::fromStdString(request.path);
    // Answers are keyed without the leading slash: a request for "/data/x.gpi" looks up
    // "data/x.gpi".
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);

    FixtureAnswer chosen;
    std::function<void(const QString &)> observer;
    {
        // The answer and the observer are copied under the lock, so a setAnswer() during a slow
        // response affects later requests only.
        std::lock_guard<std::mutex> lock(state.mutex);
        state.targets << target;
        chosen = state.answers.value(path, state.fallback);
        observer = state.observer;
    }
    // The target is already recorded, so the observer finds it in targets() unless the test has
    // cleared them. The queued call holds its own share of alive because it may still be pending
    // after the state is gone.
    if (observer && state.app) {
        QMetaObject::invokeMethod(
            state.app.data(),
            [observer, target, alive = state.alive] {
                if (*alive)
                    observer(target);
            },
            Qt::QueuedConnection);
    }

    response.status = chosen.status;
    for (const auto &[name, value] : std::as_const(chosen.headers))
        response.set_header(name.toStdString(), value.toStdString());
    const std::string contentType = chosen.contentType.toStdString();
    // Held by shared pointer because the providers read it after this function has returned.
    const auto body = std::make_shared<std::string>(chosen.body.toStdString());
    switch (chosen.mode) {
    case FixtureAnswer::Mode::Normal:
        response.set_content(*body, contentType);
        break;
    case FixtureAnswer::Mode::CutShort:
        response.set_content_provider(
            body->size(), contentType,
            [body](size_t offset, size_t, httplib::DataSink &sink) {
                // For a 10-byte body, 5 bytes go out against an announced length of 10.
                if (offset == 0)
                    sink.write(body->data(), body->size() / 2);
                return false; // close the connection mid-body
            });
        break;
    case FixtureAnswer::Mode::Stall: {
        FixtureServer::State *raw = &state;
        // Announces one byte more than the body has, so the length is not zero even for an empty
        // body and the client has something to wait for.
        response.set_content_provider(
            body->size() + 1, contentType,
            [raw](size_t, size_t, httplib::DataSink &) {
                std::unique_lock<std::mutex> lock(raw->mutex);
                // A stop ends the wait early; without one it gives up after 30 seconds, and the
                // connection ends then.
                raw->stopped.wait_for(lock, std::chrono::seconds(30), [raw] { return raw->stopping; });
                return false;
            });
        break;
    }
    case FixtureAnswer::Mode::Paced: {
        FixtureServer::State *raw = &state;
        // A size of 0 or less counts as 1, so a release lets at least one byte out. A 10-byte body
        // in chunks of 4 goes out as 4, 4 and 2 bytes and uses three releases.
        const size_t chunk = size_t(qMax(1, chosen.chunkSize));
        response.set_content_provider(
            body->size(), contentType,
            [raw, body, chunk](size_t offset, size_t, httplib::DataSink &sink) {
                {
                    std::unique_lock<std::mutex> lock(raw->mutex);
                    raw->stopped.wait_for(lock, std::chrono::seconds(30), [raw] {
                        return raw->stopping || raw->releasedChunks > 0;
                    });
                    // A stop wins over chunks already released. A count still at 0 means the wait
                    // timed out.
                    if (raw->stopping || raw->releasedChunks == 0)
                        return false;
                    // Taken under the lock, so two paced answers cannot spend the same release.
                    // The write follows after unlocking, so a slow client does not block the
                    // others.
                    --raw->releasedChunks;
                }
                return sink.write(body->data() + offset, std::min(chunk, body->size() - offset));
            });
        break;
    }
    case FixtureAnswer::Mode::Chunked: {
        FixtureServer::State *raw = &state;
        // Keeps the count from one provider call to the next. With repeats at 3, three calls write
        // the body and the fourth ends the stream; at 0 the first call ends it.
        const auto left = std::make_shared<int>(chosen.repeats);
        response.set_chunked_content_provider(
            contentType, [raw, body, left](size_t, httplib::DataSink &sink) {
                if (*left <= 0) {
                    sink.done();
                    return true;
                }
                --*left;
                if (!sink.write(body->data(), body->size()))
                    return false;
                // Locked only after the write, which can block while the client is not reading. A
                // failed write has returned above and is not counted.
                std::lock_guard<std::mutex> lock(raw->mutex);
                raw->chunkedBytesSent += qint64(body->size());
                return true;
            },
            // Told whether the stream went out whole: not when a write
            // failed, nor when the client was gone before one.
            [raw](bool whole) {
                std::lock_guard<std::mutex> lock(raw->mutex);
                if (!whole)
                    raw->chunkedStreamCut = true;
            });
        break;
    }
    case FixtureAnswer::Mode::UntilClose:
        // The server would keep the connection for a next request: ending
        // the provider closes it once the whole body is out.
        response.set_content_provider(contentType, [body](size_t offset, httplib::DataSink &sink) {
            // The first call writes from offset 0; once the offset reaches the body's end, the
            // next call returns false.
            return offset < body->size() && sink.write(body->data() + offset, body->size() - offset);
        });
        break;
    }
}

} // namespace

FixtureServer::FixtureServer() : m_state(std::make_shared<State>())
{
    m_state->app = QCoreApplication::instance();
    // The handler lives inside the state's own server, so a shared pointer here would keep the
    // state alive for good. The raw one holds because the destructor joins the thread before
    // letting the state go.
    State *state = m_state.get();
    auto handler = [state](const httplib::Request &request, httplib::Response &response) {
        answer(*state, request, response);
    };
    m_state->server.Get(".*", handler);
    m_state->server.Post(".*", handler);
    m_state->server.set_keep_alive_max_count(1000);
    m_state->server.set_tcp_nodelay(true);
    // Bound before the thread starts, so the port is settled before anyone can ask for baseUrl().
    m_state->port = m_state->server.bind_to_any_port("127.0.0.1");
    m_state->thread = std::thread([state] { state->server.listen_after_bind(); });
    // Ready once the listening loop runs.
    QElapsedTimer waited;
    waited.start();
    while (!m_state->server.is_running() && waited.elapsed() < 5000)
        std::this_thread::yield();
}

FixtureServer::~FixtureServer()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Set under the lock, or a provider between its check and its sleep could miss the
        // wake-up.
        m_state->stopping = true;
        m_state->observer = nullptr;
        *m_state->alive = false;
    }
    // Must come before the join: a stalled or paced provider could otherwise hold up the shutdown
    // for up to 30 seconds.
    m_state->stopped.notify_all();
    m_state->server.stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

QString FixtureServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_state->port);
}

int FixtureServer::port() const
{
    return m_state->port;
}

void FixtureServer::setAnswer(const QString &path, const FixtureAnswer &answer)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->answers.insert(path, answer);
}

void FixtureServer::setBody(const QString &path, const QByteArray &body, int status)
{
    // Starts from a default answer, so a mode or headers set earlier for this path do not carry
    // over.
    FixtureAnswer answer;
    answer.status = status;
    answer.body = body;
    setAnswer(path, answer);
}

void FixtureServer::remove(const QString &path)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // The path gets the fallback from now on, which is a 404 only if setFallback() has not
    // replaced it.
    m_state->answers.remove(path);
}

void FixtureServer::setFallback(const FixtureAnswer &answer)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->fallback = answer;
}

QStringList FixtureServer::targets() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->targets;
}

void FixtureServer::clearTargets()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->targets.clear();
}

void FixtureServer::setRequestObserver(std::function<void(const QString &)> observer)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->observer = std::move(observer);
}

void FixtureServer::releaseChunks(int count)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Releases add up and stay until used, even when no paced answer is waiting yet. If two
        // answers wait and one chunk is released, both wake, one takes it and the other sleeps
        // again.
        m_state->releasedChunks += count;
    }
    m_state->stopped.notify_all();
}

qint64 FixtureServer::chunkedBytesSent() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->chunkedBytesSent;
}

bool FixtureServer::chunkedStreamCut() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->chunkedStreamCut;
}

bool FixtureServer::waitForTargetCount(int count, int timeoutMs) const
{
    // Counts from the last clearTargets(), and more requests than asked for also satisfy it.
    // Queued observer calls can run during this wait.
    return runEventsUntil([this, count] { return targets().size() >= count; }, timeoutMs);
}

} // namespace tarvel::test
