#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// What can stand where a file of the program's own belongs, planted by a
// test, and an outside folder whose files and modes must stay as they were.
enum class Planted { SymbolicLink, DanglingLink, HardLink, Fifo, Folder, FolderLink };

struct PlantedCase {
    Planted kind;
    const char *name;
};

// Every kind, for a table of cases.
const QList<PlantedCase> &plantedKinds();

// A folder outside the program's folders holding one file, "target".
class OutsideFolder {
public:
    OutsideFolder();
    ~OutsideFolder();
    OutsideFolder(const OutsideFolder &) = delete;
    OutsideFolder &operator=(const OutsideFolder &) = delete;

    QString path() const { return path_; }
    QString target() const { return path_ + "/target"; }
    // Plants the kind at path: a link to the target (or to a missing name
    // in the outside folder), a second name of the target, a FIFO, a folder,
    // or, for FolderLink, the path's folder replaced by a link to this one.
    void plant(Planted kind, const QString &path) const;
    // What differs from how the folder was made: names, contents, modes.
    QString changes() const;

private:
    QString path_;
    QString snapshot() const;
    QString initial_;
};

// Runs the work on a thread; false when it has not ended within 5 s (the
// test then fails: a blocked open cannot be taken back).
bool endsWithin5s(const std::function<void()> &work);
