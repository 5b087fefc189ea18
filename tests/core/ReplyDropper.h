#pragma once
#include "Connection.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// A TCP relay between the program and a database server on loopback that can
// lose one reply: once a message holding a marker has gone to the server, the
// server's next reply is thrown away and both sides of that session are cut.
// The server has done the work by then (it answers only after it committed),
// the program never hears of it.
class ReplyDropper {
public:
    ReplyDropper(const QString &serverHost, int serverPort);  // listens on 127.0.0.1
    ~ReplyDropper();
    ReplyDropper(const ReplyDropper &) = delete;
    ReplyDropper &operator=(const ReplyDropper &) = delete;

    int port() const { return port_; }
    // The settings of a server reached through this relay instead.
    ConnectionSettings via(ConnectionSettings server) const;
    // Loses the reply to the next message that holds marker.
    void dropReplyTo(const QByteArray &marker);
    // True once a reply was lost.
    bool dropped() const { return dropped_; }

private:
    void relay();

    QByteArray serverHost_;
    int serverPort_;
    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    QByteArray marker_;
    std::atomic<bool> dropped_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
