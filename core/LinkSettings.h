#pragma once
#include "Connection.h"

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
