/*
 * Relays TCP traffic between clients accepted on a loopback listener and the database server, all
 * on one background thread that the constructor starts. relay() polls the listener and both
 * sockets of each session with a 50 ms timeout, so the stop flag set by the destructor is seen
 * soon after it is set. dropReplyTo stores a marker under the mutex. The relay thread looks for it
 * in client bytes, arms that session and clears the marker. The armed session's next server reply
 * is discarded, dropped_ is set, and both sockets are closed.
 */
#include "ReplyDropper.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace {
// Host must be a dotted IPv4 text, since inet_pton does no name lookup; returns -1 on any failure
// and closes a socket that was already made.
int connectTo(const QByteArray &host, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    if (fd < 0 || inet_pton(AF_INET, host.constData(), &a.sin_addr) != 1
        || connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

// One session: the program's side and the server's.
struct Session {
    int client, server;
    bool armed = false;  // a marked message went to the server
};

// Loops because send may write only part of the data; MSG_NOSIGNAL turns a closed peer into an
// error instead of SIGPIPE.
bool sendAll(int fd, const char *data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}
}

ReplyDropper::ReplyDropper(const QString &serverHost, int serverPort)
    : serverHost_(serverHost.toLatin1()), serverPort_(serverPort) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // sin_port stays zero from a{}, so the system picks a free port, which getsockname reads back.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listener_, 8) != 0
        || getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &size) != 0)
        throw std::runtime_error("the relay cannot listen");
    port_ = ntohs(a.sin_port);
    // Started last, because relay() reads listener_ and port_.
    thread_ = std::thread([this] { relay(); });
}

// SSL is turned off so that the bytes searched for the marker are readable.
ConnectionSettings ReplyDropper::via(ConnectionSettings server) const {
    server.host = "127.0.0.1";
    server.port = port_;
    server.sslMode = "disable";
    return server;
}

ReplyDropper::~ReplyDropper() {
    stop_ = true;
    // The thread sees stop_ at its next poll timeout and closes its sessions; the listener is
    // closed only after join, because the thread polls it.
    thread_.join();
    close(listener_);
}

void ReplyDropper::dropReplyTo(const QByteArray &marker) {
    const std::lock_guard lock(mutex_);
    marker_ = marker;
}

void ReplyDropper::relay() {
    std::vector<Session> sessions;
    const auto cut = [](Session &s) {
        close(s.client);
        close(s.server);
        s.client = s.server = -1;
    };
    char buffer[65536];
    while (!stop_) {
        // Index 0 is the listener; session i has its client at 1+2i and its server at 2+2i, e.g.
        // session 1 uses 3 and 4.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const Session &s : sessions) fds.push_back({s.client, POLLIN, 0}), fds.push_back({s.server, POLLIN, 0});
        if (poll(fds.data(), fds.size(), 50) <= 0) continue;
        if (fds[0].revents & POLLIN) {
            const int client = accept(listener_, nullptr, nullptr);
            const int server = client < 0 ? -1 : connectTo(serverHost_, serverPort_);
            // If the server cannot be reached, the accepted client is closed at once.
            if (server < 0 && client >= 0) close(client);
            if (server >= 0) sessions.push_back({client, server});
        }
        // A session accepted in this pass has no pollfd entry yet: with two older sessions fds has
        // 5 entries, so i=2 stops the loop.
        for (size_t i = 0; i < sessions.size() && 1 + 2 * i < fds.size(); ++i) {
            Session &s = sessions[i];
            for (const bool fromClient : {true, false}) {
                const pollfd &p = fds[1 + 2 * i + (fromClient ? 0 : 1)];
                // s.client<0 skips the server side of a session already cut this pass; POLLHUP and
                // POLLERR let recv return 0 or -1 so the session gets cut.
                if (s.client < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    cut(s);
                    continue;
                }
                if (fromClient) {
                    const std::lock_guard lock(mutex_);
                    // The marker is found only if it lies whole within one read.
                    if (!marker_.isEmpty() && QByteArray::fromRawData(buffer, n).contains(marker_)) {
                        s.armed = true;
                        // Cleared so that one marker arms at most one session.
                        marker_.clear();
                    }
                } else if (s.armed) {
                    // The reply is never forwarded; the program sees only its connection close.
                    dropped_ = true;
                    cut(s);
                    continue;
                }
                if (!sendAll(fromClient ? s.server : s.client, buffer, n)) cut(s);
            }
        }
        // Removed only after the pass, so session indexes keep matching fds during it.
        std::erase_if(sessions, [](const Session &s) { return s.client < 0; });
    }
    for (Session &s : sessions) cut(s);
}
