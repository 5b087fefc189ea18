#pragma once
#include "baselist_m.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;

// The edit dialog of a row shown in bills or not (departments, projects,
// employees): three edits and the check box "shown in bills" on pnedit, bound
// by their hints. 确定 offers the next new row with the focus on the first
// edit; Enter in the check box moves to 确定.
class MasterRowDialog : public Tfrmbaselist_m {
    Q_OBJECT
public:
    // labels and hints: the three edits; size: set when valid.
    MasterRowDialog(QWidget *owner, const QString &table, const QString &caption, const QStringList &labels,
                    const QStringList &hints, const QString &checkCaption, const QSize &size);

    QLineEdit *DBEdit1, *DBEdit2, *DBEdit3;
    QCheckBox *DBCheckBox1;

    void Button2Click() override;
    // Enter in the check box moves the focus to 确定.
    void DBCheckBox1KeyPress(QChar &Key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
