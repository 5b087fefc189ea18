/*
 * Adds a 清除 button to the dialog's button panel, and ties restoring the remembered conditions to
 * showing and storing them to closing.
 */
#include "ConditionDialog.h"

#include "frmconst.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

ConditionDialog::ConditionDialog(QWidget *owner)
    : TfrmNormalForm(owner), Button3(new QPushButton(QStringLiteral("清除"), Panel4)) {
    // With autoDefault off, Enter does not press whichever of these buttons has focus.
    for (QPushButton *b : {Button1, Button2, Button3}) b->setAutoDefault(false);
    Button3->setObjectName("Button3");
    qobject_cast<QBoxLayout *>(Panel4->layout())->addWidget(Button3);
    connect(Button2, &QPushButton::clicked, this, &ConditionDialog::Button2Click);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });

    // Each new dialog starts from an empty shared query state.
    querysql.clear();
    querycondition.clear();
    bquerytotal = false;
}

void ConditionDialog::Button2Click() { bqueryok = false; }

void ConditionDialog::showEvent(QShowEvent *event) {
    TfrmNormalForm::showEvent(event);
    if (!event->spontaneous()) restoreremembered();
}

// Every close, whether 确定, 返回 or the close box, ends here, so the conditions are always stored
// before the base closes the dialog.
void ConditionDialog::done(int result) {
    storeremembered();
    TfrmNormalForm::done(result);
}

void ConditionDialog::keyPressEvent(QKeyEvent *event) {
    // Plain Esc clears the conditions instead of closing the dialog; Esc with a modifier goes to
    // the base handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button3Click();
        return;
    }
    TfrmNormalForm::keyPressEvent(event);
}
