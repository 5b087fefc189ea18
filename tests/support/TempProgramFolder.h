#pragma once
#include <QTemporaryDir>

// A temporary program folder for one test; the real one is never touched.
class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const;  // ends in "/"

private:
    QTemporaryDir dir_;
};
