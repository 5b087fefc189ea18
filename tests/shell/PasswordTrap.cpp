/*
 * Runs a fake database server on loopback on a QThread of its own, and plays the start of the
 * server's protocol. The constructor builds the listener on that thread and waits until it has a
 * port. Each readyRead on a connection adds the bytes to that connection's Session buffer.
 * Session::answer takes every complete message from the buffer and builds the reply. record then
 * stores the raw bytes and any password under the mutex, where received, passwords and clear reach
 * them from the test's thread.
 */
#include "PasswordTrap.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>
#include <stdexcept>

namespace {
constexpr quint32 kSslRequest = 80877103, kGssRequest = 80877104, kProtocol3 = 196608;

// The type byte comes first, then a big-endian length that counts its own four bytes and the body
// but not the type byte: a 4-byte body gives length 8 and a 9-byte message.
QByteArray typed(char type, const QByteArray &body) {
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(body.size() + 4), length.data());
    return type + length + body;
}

// The bare big-endian four bytes of a value, used for codes inside message bodies.
QByteArray int32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// One client: untyped opening messages until the start-up message, typed
// messages after it.
struct Session {
    PasswordTrap::Ask ask;
    QByteArray buffer;
    bool started = false;

    // Answers what is complete in the buffer; gives the password of a
    // password message through `password`.
    QByteArray answer(QByteArray &password) {
        QByteArray reply;
        while (true) {
            // Before start-up, messages have no type byte, so the length sits at offset 0 under a
            // 4-byte head; after it, the length sits at offset 1 under a 5-byte head.
            const int head = started ? 5 : 4;
            if (buffer.size() < head) return reply;
            const quint32 length = qFromBigEndian<quint32>(buffer.constData() + head - 4);
            // The length counts itself but not the type byte: a typed message with length 8 spans
            // 8 + 5 - 4 = 9 bytes.
            const qsizetype whole = qsizetype(length) + head - 4;
            // A message split across reads stays in the buffer until a later readyRead completes
            // it; the replies built so far go out now.
            if (buffer.size() < whole) return reply;
            const QByteArray message = buffer.left(whole);
            buffer.remove(0, whole);
            if (!started) {
                const quint32 code = qFromBigEndian<quint32>(message.constData() + 4);
                // 'N' declines encryption, and the client goes on unencrypted on the same socket;
                // any other opening code gets no reply.
                if (code == kSslRequest || code == kGssRequest) {
                    reply += 'N';
                } else if (code == kProtocol3) {
                    started = true;
                    // Asks for the password: code 3 for clear text, or code 5 followed by the
                    // salt's characters without its NUL.
                    reply += ask == PasswordTrap::Ask::Clear ? typed('R', int32(3))
                                                             : typed('R', int32(5) + PasswordTrap::kSalt);
                }
            } else if (message.at(0) == 'p') {
                // The body after the 5-byte head, without the NUL that ends the password text;
                // other typed messages after start-up are consumed without a reply.
                password = message.mid(5).chopped(1);
                static constexpr char kRefused[] = "SFATAL\0C28P01\0Mpassword refused\0";
                // The fields, each ending in a NUL, then the NUL that ends the list (the literal's own).
                reply += typed('E', QByteArray(kRefused, sizeof kRefused));
            }
        }
    }
};
}

// Moving context_ to thread_ makes invokeMethod run the lambda on that thread, and
// BlockingQueuedConnection holds the constructor until port_ is set, so the server and its sockets
// live and signal on the trap's thread.
PasswordTrap::PasswordTrap(Ask ask) : ask_(ask) {
    context_ = new QObject;
    context_->moveToThread(&thread_);
    thread_.start();
    QMetaObject::invokeMethod(
        context_,
        [this] {
            server_ = new QTcpServer;
            // Port 0 lets the system choose a free port; a failed listen leaves port_ at 0, which
            // the check below turns into an exception.
            if (!server_->listen(QHostAddress::LocalHost, 0)) return;
            port_ = server_->serverPort();
            QObject::connect(server_, &QTcpServer::newConnection, server_, [this] {
                while (QTcpSocket *socket = server_->nextPendingConnection()) {
                    // Each connection gets its own Session, held by the readyRead lambda for as
                    // long as the socket keeps that connection.
                    auto session = std::make_shared<Session>(Session{ask_, {}, false});
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, session] {
                        const QByteArray bytes = socket->readAll();
                        session->buffer += bytes;
                        QByteArray password;
                        const QByteArray reply = session->answer(password);
                        record(bytes, password);
                        if (!reply.isEmpty()) socket->write(reply);
                    });
                }
            });
        },
        Qt::BlockingQueuedConnection);
    if (port_ == 0) throw std::runtime_error("the fake server cannot listen on loopback");
}

PasswordTrap::~PasswordTrap() {
    // The server is deleted on its own thread, taking its accepted sockets with it as its
    // children, before the thread stops; context_ goes only after wait returns.
    QMetaObject::invokeMethod(context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete context_;
}

void PasswordTrap::record(const QByteArray &bytes, const QByteArray &password) {
    // record runs on the trap's thread while received, passwords and clear run on the test's, so
    // all four take the same mutex.
    QMutexLocker lock(&mutex_);
    received_ += bytes;
    // A null password means the read completed no password message, so only real password messages
    // are listed.
    if (!password.isNull()) passwords_ << password;
}

QByteArray PasswordTrap::received() const {
    QMutexLocker lock(&mutex_);
    return received_;
}

QList<QByteArray> PasswordTrap::passwords() const {
    QMutexLocker lock(&mutex_);
    return passwords_;
}

void PasswordTrap::clear() {
    QMutexLocker lock(&mutex_);
    received_.clear();
    passwords_.clear();
}
