/*
 * Reads the Login section of the link settings file, turns it into connection settings, and
 * decides whether the enciphered password kept there may be used again. A KeptPassword records the
 * target the file names; toStore and toConnect use the kept text only when offeredTo finds nothing
 * typed and the current target at least as strong as that one.
 */
#include "LinkSettings.h"

#include "CipherSettings.h"
#include "IniFile.h"

#include <stdexcept>

LinkSettings readLinkSettings(const IniFile &ini) {
    const QString s = "Login";
    LinkSettings l;
    l.serverName = ini.ReadString(s, "Server Name", "");
    l.appName = ini.ReadString(s, "App Name", "");
    l.securityInfo = ini.ReadString(s, "Security Info", "");
    l.userId = ini.ReadString(s, "User ID", "");
    l.password = ini.ReadString(s, "Password", "");
    // Only the exact text True sets a flag; true or a missing key leave it false.
    l.keepConnection = ini.ReadString(s, "KeepConnection", "") == "True";
    l.loginPrompt = ini.ReadString(s, "LoginPrompt", "") == "True";
    l.connectTimeOut = ini.ReadString(s, "ConnectTimeOut", "");
    l.engine = ini.ReadString(s, "Engine", "SQLite").compare("PostgreSQL", Qt::CaseInsensitive) == 0 ? Engine::PostgreSQL
                                                                                                       : Engine::SQLite;
    l.port = ini.ReadInteger(s, "Port", 5432);
    l.database = ini.ReadString(s, "Database", "vellumark");
    l.sslMode = ini.ReadString(s, "SSL Mode", "prefer");
    return l;
}

ConnectionSettings connectionSettings(const LinkSettings &link, const QString &password, const QString &sqliteFolder) {
    bool ok = false;
    // Trimmed first, so spaces around the number are accepted; an empty value fails and is
    // refused.
    const int timeout = link.connectTimeOut.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument(QStringLiteral("[Login] 中连接超时的秒数 ConnectTimeOut “%1”不是整数，"
                                                   "请在“连接”中改正后重新运行！")
                                        .arg(link.connectTimeOut)
                                        .toStdString());
    ConnectionSettings c;
    c.engine = link.engine;
    c.folder = sqliteFolder;
    c.host = link.serverName;
    c.port = link.port;
    c.database = link.database;
    c.sslMode = link.sslMode;
    c.connectTimeout = timeout;
    c.user = link.userId;
    // Any value but exactly False, empty included, means a password login; otherwise no password
    // is passed on.
    c.usePassword = link.securityInfo != "False";
    if (c.usePassword) c.password = password;
    return c;
}

LinkTarget targetOf(const LinkSettings &link) {
    return {link.engine, link.serverName, link.port, link.database, link.userId, link.sslMode};
}

bool LinkTarget::receivesWhatGoesTo(const LinkTarget &other) const {
    static const QStringList strength{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
    // indexOf gives -1 for a mode not in the list, below disable; e.g. require (3) receives what
    // goes to prefer (2), but not the reverse.
    const auto rank = [](const QString &mode) { return strength.indexOf(mode.trimmed().toLower()); };
    return engine == other.engine && serverName == other.serverName && port == other.port
           && database == other.database && userId == other.userId && rank(sslMode) >= rank(other.sslMode);
}

KeptPassword::KeptPassword(const LinkSettings &stored) : target_(targetOf(stored)) {
    // Only exactly True keeps the password, so an empty Security Info keeps none even though
    // connectionSettings treats it as a password login.
    if (stored.securityInfo == "True") enciphered_ = stored.password;
}

bool KeptPassword::offeredTo(const LinkTarget &target, const QString &typed) const {
    return !enciphered_.isEmpty() && typed.isEmpty() && target.receivesWhatGoesTo(target_);
}

QString KeptPassword::toStore(const LinkTarget &target, const QString &typed) const {
    // Writes the kept text back unchanged instead of enciphering it again; otherwise what was
    // typed is enciphered, even when empty.
    return offeredTo(target, typed) ? enciphered_ : EncipherPassword(typed);
}

std::optional<QString> KeptPassword::toConnect(const LinkTarget &target, const QString &typed) const {
    return offeredTo(target, typed) ? DecipherPassword(enciphered_) : std::optional<QString>(typed);
}
