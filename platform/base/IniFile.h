#pragma once
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <vector>

// An ini file of sections and keys, read whole when opened and written back at
// once on every change. Section and key names compare without regard to case;
// keys may hold blanks; lines that are neither keys nor sections are kept.
// The file is one of the program's own (OwnFile.h): reading and writing
// throw OwnFileRefused, naming it, for a link, a special file or a file that
// cannot be written.
class IniFile {
public:
    explicit IniFile(const QString &path,
                     QFileDevice::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // Throws std::invalid_argument, changing nothing, for a section, key or
    // value holding a line break.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);
    QStringList ReadSection(const QString &section) const;

    const QString &path() const { return path_; }

private:
    struct Line {
        QString text;     // the line as read, or as written for new keys
        QString section;  // the section the line belongs to
        QString key;      // empty unless the line is a key
        QString value;
    };
    int findSection(const QString &section) const;
    int findKey(const QString &section, const QString &key) const;
    void save() const;

    QString path_;
    QFileDevice::Permissions perms_;
    std::vector<Line> lines_;
};
