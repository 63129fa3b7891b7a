#pragma once

#include "support/net/LoopbackCertificate.h"

#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace cantomelle::test {

// What the backend saw of one request.
struct LoopbackRequest {
    std::string method;
    std::string path;
    std::string query;
    std::multimap<std::string, std::string> headers;
    std::string body;
};

// A scripted reply, well formed or hostile. "@requestID@" in the body stands for the
// request's own "requestID" member.
struct LoopbackReply {
    enum class Mode {
        whole, // Content-Length and the body
        chunked, // the body in chunks, no length
        trickled, // the body one byte per write, with a length
        endless, // chunks without end, until the client goes
        closedMidBody, // `declaredLength` (the body's own length when 0) declared, the body sent, then closed
        heldBeforeHead, // nothing until the test releases it, then the reply
        heldMidBody, // the head and the first half of the body, the rest once released
        heldTwice, // nothing until released, then as heldMidBody
        dripped, // the head and the body's first byte, then one byte per release, the length declared
    };

    int status = 200;
    // Empty: no Content-Type header at all.
    std::string contentType = "application/json";
    std::string body;
    Mode mode = Mode::whole;
    std::size_t declaredLength = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    // When set, the body is this file's bytes, read piece by piece as they go out (whole or
    // chunked only): for bodies too large to hold.
    std::string bodyFile;
};

// An HTTP or HTTPS server on 127.0.0.1 with a free port, on threads of its own, answering the
// routes a test registers; for tests and benchmarks of the backend clients.
class LoopbackBackend {
public:
    enum class Scheme { http, https };

    // `port` 0 takes any free one.
    explicit LoopbackBackend(Scheme scheme = Scheme::https, int port = 0);
    ~LoopbackBackend();
    LoopbackBackend(const LoopbackBackend&) = delete;
    LoopbackBackend& operator=(const LoopbackBackend&) = delete;

    // Why the server could not start; empty when it runs.
    const std::string& missing() const { return m_missing; }
    // The certificate an exchange must trust to reach the HTTPS server.
    QSslCertificate certificate() const;
    QUrl url(const QString& pathAndQuery) const;

    void route(const std::string& method, const std::string& path, LoopbackReply reply);
    // A reply made for each request, on the server's thread, "@requestID@" echoed as in a
    // scripted one; a scripted route of the same method and path goes first.
    using Answer = std::function<LoopbackReply(const LoopbackRequest&)>;
    void answer(const std::string& method, const std::string& path, Answer answer);
    std::vector<LoopbackRequest> requests() const;
    int hits(const std::string& path) const;
    // Lets one held reply go on, now or when it comes to its hold.
    void release();
    // A held reply is waiting for `release`.
    bool holding() const;
    // A write to a client failed: the client had closed its connection.
    bool clientLeft() const;

private:
    struct Shared;

    Scheme m_scheme;
    std::string m_missing;
    LoopbackCertificate m_certificate;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<httplib::Server> m_server;
    int m_port = 0;
    std::thread m_thread;
};

} // namespace cantomelle::test
