#pragma once
#include <QByteArray>
#include <QMutex>
#include <QThread>

class QObject;
class QTcpServer;

// A fake database server on loopback, on a thread of its own so that a
// connection made on the main thread can reach it. It answers the opening of
// the server's protocol (no encryption), asks for the password in clear text
// or as an MD5 answer to its salt, refuses whatever comes, and records every
// byte it receives.
class PasswordTrap {
public:
    enum class Ask { Clear, Md5 };
    static constexpr char kSalt[] = "salt";

    explicit PasswordTrap(Ask ask = Ask::Clear);
    ~PasswordTrap();
    PasswordTrap(const PasswordTrap &) = delete;
    PasswordTrap &operator=(const PasswordTrap &) = delete;

    quint16 port() const { return port_; }
    QByteArray received() const;
    // The password messages received, their texts.
    QList<QByteArray> passwords() const;
    void clear();

private:
    void record(const QByteArray &bytes, const QByteArray &password);

    Ask ask_;
    QThread thread_;
    QObject *context_ = nullptr;
    QTcpServer *server_ = nullptr;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QByteArray received_;
    QList<QByteArray> passwords_;
};
