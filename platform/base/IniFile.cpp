/*
 * Parses an ini file into lines that each remember their section and, for key lines, key and
 * value, so untouched lines are written back as read. Reads look up the first matching line; every
 * change edits lines_ and saves the whole text through OwnFile::save.
 */
#include "IniFile.h"

#include "OwnFile.h"

#include <stdexcept>

namespace {
// More than any settings file the program writes: a bigger one is not one of them.
constexpr qint64 kMostBytes = qint64(1) << 20;

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}

IniFile::IniFile(const QString &path, QFileDevice::Permissions perms) : path_(path), perms_(perms) {
    // nullopt when the folder or file is missing, which leaves an empty ini; links and special
    // files throw instead.
    const std::optional<QByteArray> bytes = OwnFile::read(path_, kMostBytes);
    if (!bytes) return;
    QString text = QString::fromUtf8(*bytes);
    // A leading byte-order mark is dropped so it does not become part of the first line.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    if (text.isEmpty()) return;
    // Line ends become "\n"; save writes "\n" only, so a file read with "\r\n" loses them on the
    // next change.
    text.replace("\r\n", "\n");
    QStringList read = text.split('\n');
    // "a=1\n" splits into "a=1" and "", and the empty last part is not a line of the file.
    if (text.endsWith('\n')) read.removeLast();
    QString section;
    for (const QString &readLine : read) {
        Line line;
        line.text = readLine;
        const QString t = line.text.trimmed();
        // A header line takes the text between its brackets as the section of it and every line
        // after it up to the next header.
        if (t.startsWith('[') && t.endsWith(']')) {
            section = t.mid(1, t.size() - 2);
            line.section = section;
        } else {
            line.section = section;
            const auto eq = line.text.indexOf('=');
            // eq > 0 so a line starting with '=' is no key; a ';' comment holding '=' stays plain
            // text; the value keeps its blanks.
            if (eq > 0 && !t.startsWith(';')) {
                line.key = line.text.left(eq).trimmed();
                line.value = line.text.mid(eq + 1);
            }
        }
        lines_.push_back(line);
    }
}

int IniFile::findSection(const QString &section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const QString t = lines_[i].text.trimmed();
        // A key line inside the file may begin with '[', so only key-less lines count as headers.
        if (lines_[i].key.isEmpty() && t.startsWith('[') && sameName(lines_[i].section, section)) return int(i);
    }
    return -1;
}

// The first match wins; a later duplicate key in the same section is never read or changed.
int IniFile::findKey(const QString &section, const QString &key) const {
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].key.isEmpty() && sameName(lines_[i].section, section) && sameName(lines_[i].key, key))
            return int(i);
    return -1;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const {
    const int i = findKey(section, key);
    return i < 0 ? def : lines_[size_t(i)].value;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const {
    bool ok = false;
    // Blank, missing or non-numeric text gives def.
    const int v = ReadString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const {
    // Any non-zero integer is true; text such as "true" is no integer and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    // A line break would end the value and start lines of its own: refused before anything changes.
    for (const QString &part : {section, key, value})
        if (part.contains('\n') || part.contains('\r'))
            throw std::invalid_argument(
                QStringLiteral("设置项“%1”的值不能含有换行，没有保存。").arg(key.simplified()).toStdString());
    const int i = findKey(section, key);
    if (i >= 0) {
        Line &l = lines_[size_t(i)];
        l.value = value;
        // The rewritten line keeps the key as read but loses any blanks around '=' and after it.
        l.text = l.key + '=' + value;
    } else {
        int s = findSection(section);
        if (s < 0) {
            // A new section goes at the end of the file.
            lines_.push_back(Line{'[' + section + ']', section, {}, {}});
            s = int(lines_.size()) - 1;
        }
        // After the last key of the section, before trailing blank lines.
        size_t at = size_t(s) + 1;
        for (size_t j = at; j < lines_.size() && sameName(lines_[j].section, lines_[size_t(s)].section)
                            && !lines_[j].text.trimmed().startsWith('[');
             ++j)
            if (!lines_[j].text.trimmed().isEmpty()) at = j + 1;
        lines_.insert(lines_.begin() + long(at), Line{key + '=' + value, lines_[size_t(s)].section, key, value});
    }
    // Saved at once, so a failing save throws after lines_ has already changed.
    save();
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const QString &section) const { return findSection(section) >= 0; }

bool IniFile::ValueExists(const QString &section, const QString &key) const { return findKey(section, key) >= 0; }

void IniFile::DeleteKey(const QString &section, const QString &key) {
    const int i = findKey(section, key);
    if (i < 0) return;
    lines_.erase(lines_.begin() + i);
    save();
}

void IniFile::EraseSection(const QString &section) {
    const auto before = lines_.size();
    // Removes the header, keys, comments and blank lines of the section alike; lines before the
    // first header have the empty section.
    std::erase_if(lines_, [&](const Line &l) { return sameName(l.section, section); });
    if (lines_.size() != before) save();
}

QStringList IniFile::ReadSection(const QString &section) const {
    QStringList keys;
    for (const Line &l : lines_)
        if (!l.key.isEmpty() && sameName(l.section, section)) keys << l.key;
    return keys;
}

void IniFile::save() const {
    QString text;
    // Each line ends with "\n", the last included.
    for (const Line &l : lines_) text += l.text + '\n';
    OwnFile::save(path_, text.toUtf8(), perms_);
}
