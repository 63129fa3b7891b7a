/*
 * Runs an httplib server on a thread of its own and answers each request from what the test has
 * registered. One catch-all handler records the request, picks a scripted reply or calls an answer
 * function, and hands the result to Shared::answer, which turns the reply's mode into a content
 * provider that httplib calls for the bytes. The test's thread and the server's threads meet only
 * in Shared, under its mutex: release() adds a permit, and a held reply waits on the condition
 * variable until it can take one. Destruction must lift the holds before the server is stopped and
 * joined.
 */
#include "support/net/LoopbackBackend.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

namespace cantomelle::test {

// The state that the test's thread and the server's threads share, guarded by `mutex`. Content
// providers keep a shared_ptr to it, because they still run after the handler that set them has
// returned.
struct LoopbackBackend::Shared {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::map<std::pair<std::string, std::string>, LoopbackReply> routes;
    std::map<std::pair<std::string, std::string>, Answer> answers;
    std::vector<LoopbackRequest> requests;
    // Releases not yet taken by a held reply; once stopping, nothing is held any more.
    int releases = 0;
    // Set once by the destructor and never cleared, so later holds pass at once.
    bool stopping = false;
    int holding = 0;
    bool clientLeft = false;

    // Blocks until a permit can be taken. Permits are counted, so a release() that comes before
    // the hold is not lost. When stopping, the wait ends without taking one, which keeps
    // `releases` from going below zero.
    void waitForRelease()
    {
        std::unique_lock lock(mutex);
        ++holding;
        changed.wait(lock, [this] { return stopping || releases > 0; });
        if (!stopping)
            --releases;
        --holding;
    }

    static void answer(const std::shared_ptr<Shared>& shared, const LoopbackReply& reply, httplib::Response& res);
    static void answerFromFile(const std::shared_ptr<Shared>& shared, const LoopbackReply& reply, httplib::Response& res);

    // The socket write runs without the lock, so a slow client can't block the test's calls. Only
    // a failure takes the lock, and `clientLeft` then stays set for the backend's life.
    bool write(httplib::DataSink& sink, const char* data, std::size_t size)
    {
        if (sink.write(data, size))
            return true;
        std::lock_guard lock(mutex);
        clientLeft = true;
        return false;
    }
};

namespace {

// Takes the query from the raw target, so its percent-escapes stay as sent: "/a?x=1&y=2" gives
// "x=1&y=2", and a target without '?' gives an empty string.
std::string queryOf(const std::string& target)
{
    const std::size_t mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

// A cleanup reply echoes the request's identifier where its body says @requestID@.
void echoRequestID(std::string& body, const std::string& request)
{
    // Compiled once, on first use. The first "requestID" string in the request text is taken, at
    // whatever depth it stands; a request without one leaves the marker in the reply as it is.
    static const std::regex member(R"re("requestID"\s*:\s*"([^"]*)")re");
    std::smatch found;
    const std::string marker = "@requestID@";
    if (body.find(marker) == std::string::npos || !std::regex_search(request, found, member))
        return;
    for (std::size_t at = body.find(marker); at != std::string::npos; at = body.find(marker))
        body.replace(at, marker.size(), found[1].str());
}

} // namespace

// On a failure the constructor sets `m_missing` and returns instead of throwing, so callers have
// to look at missing() first. The early returns start no thread, and the destructor relies on
// that.
LoopbackBackend::LoopbackBackend(Scheme scheme, int port) : m_scheme(scheme), m_shared(std::make_shared<Shared>())
{
    if (scheme == Scheme::https) {
        if (!m_certificate.isValid()) {
            m_missing = "no throwaway certificate could be made";
            return;
        }
        m_server = std::make_unique<httplib::SSLServer>(m_certificate.certificate(), m_certificate.key());
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    if (!m_server->is_valid()) {
        m_missing = "the loopback server could not be set up";
        return;
    }
    // Without it a reply waits for the client's delayed acknowledgement, some 40 ms.
    m_server->set_tcp_nodelay(true);
    // Bodies stay as scripted: the exchange's limits are counted on what the test wrote.
    std::weak_ptr<Shared> weak = m_shared;
    // The handler holds the state weakly and locks it for the length of one request; the server
    // that owns the handler therefore doesn't keep the state alive.
    const auto handle = [weak](const httplib::Request& req, httplib::Response& res) {
        const std::shared_ptr<Shared> shared = weak.lock();
        if (!shared)
            return;
        LoopbackReply reply;
        bool routed = false;
        Answer answering;
        // The copy into a plain multimap makes header names case-sensitive, so a test has to look
        // one up as the client spelled it.
        const LoopbackRequest seen { req.method, req.path, queryOf(req.target),
            std::multimap<std::string, std::string>(req.headers.begin(), req.headers.end()), req.body };
        {
            // The request is recorded before its reply is chosen, so requests() and hits() already
            // show it while the reply is held, and also when it ends in a 404. The reply is copied
            // out, so a later route() can't change it halfway.
            std::lock_guard lock(shared->mutex);
            shared->requests.push_back(seen);
            const auto found = shared->routes.find({ req.method, req.path });
            if (found != shared->routes.end()) {
                reply = found->second;
                echoRequestID(reply.body, req.body);
                routed = true;
            } else if (const auto made = shared->answers.find({ req.method, req.path });
                       made != shared->answers.end()) {
                answering = made->second;
            }
        }
        shared->changed.notify_all();
        // The answer function is called with the mutex free: it may then call back into the
        // backend, for example requests(), which would otherwise deadlock on the non-recursive
        // mutex.
        if (answering) {
            reply = answering(seen);
            echoRequestID(reply.body, req.body);
            routed = true;
        }
        if (!routed) {
            res.status = 404;
            return;
        }
        Shared::answer(shared, reply, res);
    };
    // httplib matches every path to the one handler, and the lookup happens per request. Routes
    // can therefore be added or replaced while the server runs.
    const std::string any = R"(.*)";
    m_server->Get(any, handle);
    m_server->Post(any, handle);
    m_server->Put(any, handle);
    m_server->Patch(any, handle);
    m_server->Delete(any, handle);
    // Binding here, before the thread starts, makes the port known to url() once the constructor
    // returns. Both ways of binding report failure as a value that is not positive.
    if (port != 0)
        m_port = m_server->bind_to_port("127.0.0.1", port) ? port : 0;
    else
        m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        m_missing = port != 0 ? "port " + std::to_string(port) + " of 127.0.0.1 is taken" : "no free loopback port";
        return;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // A stop that comes before the server runs is lost, and the server would never end.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!m_server->is_running() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    if (!m_server->is_running())
        m_missing = "the loopback server did not start";
}

LoopbackBackend::~LoopbackBackend()
{
    {
        // `stopping` has to be set before the join: a reply still held would keep its server
        // thread waiting, and the join would never return.
        std::lock_guard lock(m_shared->mutex);
        m_shared->stopping = true;
    }
    m_shared->changed.notify_all();
    // The thread is joinable only if the port was bound, so `m_server` is not touched when its
    // setup failed and it may be null.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

void LoopbackBackend::Shared::answer(
    const std::shared_ptr<Shared>& shared, const LoopbackReply& reply, httplib::Response& res)
{
    using Mode = LoopbackReply::Mode;
    // httplib sends nothing until the handler returns, so waiting here holds back the status line
    // too. heldTwice takes a second permit later, in its content provider.
    if (reply.mode == Mode::heldBeforeHead || reply.mode == Mode::heldTwice)
        shared->waitForRelease();
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(name.c_str(), value.c_str());
    const std::string& type = reply.contentType;
    if (!reply.bodyFile.empty())
        return answerFromFile(shared, reply, res);
    // Copied because the providers below run after this function has returned and `reply` is gone.
    const std::string body = reply.body;
    switch (reply.mode) {
    case Mode::whole:
    case Mode::heldBeforeHead:
        if (type.empty()) {
            // The server's own default type is left out by an empty one.
            res.set_content_provider(
                body.size(), "", [shared, body](std::size_t, std::size_t, httplib::DataSink& sink) {
                    return shared->write(sink, body.data(), body.size());
                });
            return;
        }
        res.set_content(body, type);
        return;
    case Mode::chunked:
        res.set_chunked_content_provider(type, [shared, body](std::size_t, httplib::DataSink& sink) {
            // A body of 2500 bytes goes out as 1000, 1000 and 500. Without done() httplib would
            // call the provider again and the body would be repeated.
            for (std::size_t at = 0; at < body.size(); at += 1000) {
                if (!shared->write(sink, body.data() + at, std::min<std::size_t>(1000, body.size() - at)))
                    return false;
            }
            sink.done();
            return true;
        });
        return;
    case Mode::trickled:
        res.set_content_provider(
            body.size(), type, [shared, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // httplib calls again with the offset moved on by what was written, until the
                // declared length is reached, so each call sends the next byte.
                return shared->write(sink, body.data() + offset, 1);
            });
        return;
    case Mode::endless:
        res.set_chunked_content_provider(type, [shared](std::size_t, httplib::DataSink& sink) {
            const std::string chunk(16 * 1024, 'x');
            return shared->write(sink, chunk.data(), chunk.size());
        });
        return;
    case Mode::closedMidBody: {
        // With a body of 10 bytes and no declared length, 10 are announced and 5 sent; the next
        // call comes with offset 5 and returns false, which ends the connection short of the
        // length.
        const std::size_t declared = reply.declaredLength ? reply.declaredLength : body.size();
        res.set_content_provider(
            declared, type, [shared, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset >= body.size() / 2)
                    return false;
                return shared->write(sink, body.data(), body.size() / 2);
            });
        return;
    }
    case Mode::dripped:
        res.set_content_provider(
            body.size(), type, [shared, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // The first byte needs no permit and each later one takes its own, so a body of 4
                // bytes needs 3 releases.
                if (offset > 0)
                    shared->waitForRelease();
                return shared->write(sink, body.data() + offset, 1);
            });
        return;
    case Mode::heldMidBody:
    case Mode::heldTwice:
        res.set_content_provider(
            body.size(), type, [shared, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                const std::size_t half = body.size() / 2;
                if (offset == 0)
                    return shared->write(sink, body.data(), half);
                shared->waitForRelease();
                // The rest goes out in pieces of at most 16 KiB, so a client that leaves is
                // noticed between them. For 40000 bytes the first half is 20000, then come 16384
                // and 3616.
                for (std::size_t at = half; at < body.size(); at += 16 * 1024) {
                    if (!shared->write(sink, body.data() + at, std::min<std::size_t>(16 * 1024, body.size() - at)))
                        return false;
                }
                return true;
            });
        return;
    }
}

void LoopbackBackend::Shared::answerFromFile(
    const std::shared_ptr<Shared>& shared, const LoopbackReply& reply, httplib::Response& res)
{
    auto file = std::make_shared<std::ifstream>(reply.bodyFile, std::ios::binary);
    // Each call seeks to the offset and reads up to 256 KiB, so a file of 600 KiB goes out as 256,
    // 256 and 88. A read that gets nothing marks the end, which a chunked reply needs since it
    // declares no length.
    const auto send = [shared, file](std::size_t offset, httplib::DataSink& sink) {
        std::vector<char> piece(256 * 1024);
        file->seekg(std::streamoff(offset));
        file->read(piece.data(), std::streamsize(piece.size()));
        const std::size_t got = std::size_t(file->gcount());
        if (got == 0) {
            sink.done();
            return true;
        }
        return shared->write(sink, piece.data(), got);
    };
    if (reply.mode == LoopbackReply::Mode::chunked) {
        res.set_chunked_content_provider(reply.contentType, send);
        return;
    }
    const std::size_t size = std::size_t(std::filesystem::file_size(reply.bodyFile));
    res.set_content_provider(size, reply.contentType,
        [send](std::size_t offset, std::size_t, httplib::DataSink& sink) { return send(offset, sink); });
}

QSslCertificate LoopbackBackend::certificate() const
{
    return QSslCertificate(m_certificate.pem(), QSsl::Pem);
}

QUrl LoopbackBackend::url(const QString& pathAndQuery) const
{
    const QString scheme = m_scheme == Scheme::https ? QStringLiteral("https") : QStringLiteral("http");
    // The path goes in last, so that a "%20" in it can't be taken for a place marker by a later
    // arg().
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(pathAndQuery));
}

void LoopbackBackend::route(const std::string& method, const std::string& path, LoopbackReply reply)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->routes[{ method, path }] = std::move(reply);
}

void LoopbackBackend::answer(const std::string& method, const std::string& path, Answer answer)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->answers[{ method, path }] = std::move(answer);
}

std::vector<LoopbackRequest> LoopbackBackend::requests() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->requests;
}

// Counts by path alone: all methods are added together, the query is ignored, and requests
// answered with 404 count too.
int LoopbackBackend::hits(const std::string& path) const
{
    std::lock_guard lock(m_shared->mutex);
    int count = 0;
    for (const LoopbackRequest& request : m_shared->requests)
        count += request.path == path ? 1 : 0;
    return count;
}

// Each call adds one permit, and permits add up. All waiting replies are woken, but each permit
// lets just one of them go on.
void LoopbackBackend::release()
{
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->releases;
    }
    m_shared->changed.notify_all();
}

bool LoopbackBackend::holding() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->holding > 0;
}

bool LoopbackBackend::clientLeft() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->clientLeft;
}

} // namespace cantomelle::test
