#pragma once
#include <QString>
#include <QVector>

// One row or column item of a statistics report: a category, a material
// source, a department or a project.
struct TCaptionList {
    qlonglong fid = 0;
    QString caption;
    QString code;          // categories and sources: their coded-tree code
    bool bparent = false;  // the category has sub-categories
};

// One material row of a statistics report.
struct Tmtrlist {
    qlonglong mid = 0;
    QString mname;
    QString munit;
    QString mtype;
};

using CaptionItems = QVector<TCaptionList>;
using MaterialItems = QVector<Tmtrlist>;
