/*
 * Builds the edit dialog of a master table row keyed by fid: three labelled edits and a check box
 * laid out in a grid on pnedit, each bound to its field through its hint. After the base 确定, focus
 * returns to the first edit if the parent list's dataset is inserting. An event filter catches
 * Return and Enter in the check box and passes them to DBCheckBox1KeyPress, which swallows the key
 * and focuses Button2.
 */
#include "MasterRowDialog.h"

#include "ClientDataSet.h"
#include "baselist.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

MasterRowDialog::MasterRowDialog(QWidget *owner, const QString &table, const QString &caption,
                                 const QStringList &labels, const QStringList &hints, const QString &checkCaption,
                                 const QSize &size)
    : Tfrmbaselist_m(owner), DBEdit1(new QLineEdit(pnedit)), DBEdit2(new QLineEdit(pnedit)),
      DBEdit3(new QLineEdit(pnedit)), DBCheckBox1(new QCheckBox(checkCaption, pnedit)) {
    Maintable = table;
    MasterField = "fid";
    // ParentForm stays null when the owner is no Tfrmbaselist, and Button2Click then leaves the
    // focus alone.
    ParentForm = qobject_cast<Tfrmbaselist *>(owner);
    setWindowTitle(caption);
    auto *layout = new QGridLayout(pnedit);
    QLineEdit *edits[] = {DBEdit1, DBEdit2, DBEdit3};
    const char *names[] = {"DBEdit1", "DBEdit2", "DBEdit3"};
    for (int i = 0; i < 3; ++i) {
        edits[i]->setObjectName(names[i]);
        // A missing label or hint gives an empty string, since QStringList::value returns a
        // default QString past its end.
        sethint(edits[i], hints.value(i));
        layout->addWidget(new QLabel(labels.value(i), pnedit), i, 0);
        layout->addWidget(edits[i], i, 1);
    }
    DBCheckBox1->setObjectName("DBCheckBox1");
    sethint(DBCheckBox1, "visibled");
    DBCheckBox1->installEventFilter(this);
    layout->addWidget(DBCheckBox1, 3, 1);
    // The row below the check box takes the spare height, so the edits stay at the top.
    layout->setRowStretch(4, 1);
    // An invalid size, such as a default QSize, keeps the dialog's own size.
    if (size.isValid()) resize(size);
}

void MasterRowDialog::Button2Click() {
    Tfrmbaselist_m::Button2Click();
    // Focus moves to DBEdit1 only while the parent dataset is in Insert state.
    if (ParentForm && ParentForm->CDSbaseinfo->state() == ClientDataSet::State::Insert) DBEdit1->setFocus();
}

void MasterRowDialog::DBCheckBox1KeyPress(QChar &Key) {
    if (Key != QChar('\r')) return;
    Key = QChar();
    Button2->setFocus();
}

bool MasterRowDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == DBCheckBox1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QChar c('\r');
            DBCheckBox1KeyPress(c);
            // The key is consumed only when the handler nulled it; every other event goes to the
            // base filter.
            return c.isNull();
        }
    }
    return Tfrmbaselist_m::eventFilter(watched, event);
}
