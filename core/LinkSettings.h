#pragma once
#include "Connection.h"

#include <optional>

class IniFile;

// The connection settings of log/adolinksetting.ini, section Login.
struct LinkSettings {
    QString serverName;    // Server Name: the PostgreSQL host
    QString appName;       // App Name
    QString securityInfo;  // exactly "False": no password, the server decides
    QString userId;        // User ID
    QString password;      // Password, enciphered
    bool keepConnection = false;  // exactly "True"
    bool loginPrompt = false;     // exactly "True"
    QString connectTimeOut;       // decimal integer text
    Engine engine = Engine::SQLite;  // Engine: SQLite (also when missing) or PostgreSQL
    int port = 5432;
    QString database = "vellumark";
    QString sslMode = "prefer";
};

LinkSettings readLinkSettings(const IniFile &ini);

// The connection of the settings; the password given is the deciphered one.
// Throws std::invalid_argument when ConnectTimeOut is no integer.
ConnectionSettings connectionSettings(const LinkSettings &link, const QString &password, const QString &sqliteFolder);

// Where a password goes: the engine, server, port, database and user, and
// how the way there is encrypted.
struct LinkTarget {
    Engine engine = Engine::SQLite;
    QString serverName;
    int port = 5432;
    QString database;
    QString userId;
    QString sslMode = "prefer";
    // The same server, port, database and user, reached with an SSL mode no
    // weaker than the other's (libpq's order: disable, allow, prefer,
    // require, verify-ca, verify-full; an unknown mode is the weakest).
    bool receivesWhatGoesTo(const LinkTarget &other) const;
};
LinkTarget targetOf(const LinkSettings &link);

// The password the settings file keeps, enciphered, for the target it was
// saved with. It is never deciphered for the screen: it is used only while the
// target is that one and nothing was typed in its place, so a changed server,
// port, database or user, or a weaker SSL mode, never receives it.
class KeptPassword {
public:
    KeptPassword() = default;
    // Kept when the file holds a password login with a password.
    explicit KeptPassword(const LinkSettings &stored);

    bool offeredTo(const LinkTarget &target, const QString &typed) const;
    // The user typed into the password field: only what is typed counts from now.
    void drop() { enciphered_.clear(); }
    // The enciphered text to write for the target.
    QString toStore(const LinkTarget &target, const QString &typed) const;
    // The password to connect to the target with; none when the kept one
    // would be used but does not decipher.
    std::optional<QString> toConnect(const LinkTarget &target, const QString &typed) const;

private:
    LinkTarget target_;
    QString enciphered_;
};
