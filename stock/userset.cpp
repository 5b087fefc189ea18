/*
 * The user list of userpw, for managers only: rows come from getuserlist and changes go through
 * ApplyUserDelta. The newpassword column is hidden, 取消 is hidden, and the refresh action is
 * relabelled 权限, disabled and overridden to do nothing. The edit dialog has name, password and
 * confirmation; on show the password edit is bound to newpassword.
 */
#include "userset.h"

#include "ClientDataSet.h"
#include "DM.h"
#include "FieldBinder.h"
#include "ManagerCheck.h"
#include "Messages.h"
#include "frmconst.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

Tfrmuserset::Tfrmuserset(QWidget *owner) : Tfrmbaselist(owner) { FormCreate(); }

void Tfrmuserset::FormCreate() {
    setObjectName("frmuserset");
    FormCaption = QStringLiteral("用户设置");
    MainTable = "userpw";
    KeyField = "fID";
    lookupfield = "uname";
    Ftiao = "1=1";
    ModifyForm = [](Tfrmbaselist *list) { return std::make_unique<Tfrmuserset_m>(list); };
    acCancel->setVisible(false);
    acrefrsh->setText(QStringLiteral("权限"));
    acrefrsh->setEnabled(false);
}

void Tfrmuserset::FormShow() {
    if (closeunlessmanager(this)) Tfrmbaselist::FormShow();
}

void Tfrmuserset::acrefrshExecute() {}

DataPacket Tfrmuserset::readrows() { return rmtDM->getuserlist(); }

bool Tfrmuserset::applyupdates(const DataPacket &delta, QString &reason) {
    return rmtDM->ApplyUserDelta(delta, reason);
}

void Tfrmuserset::adjustcolumns(QVector<GridColumn> &columns) {
    for (GridColumn &c : columns)
        if (c.field.compare("newpassword", Qt::CaseInsensitive) == 0) c.visible = false;
}

Tfrmuserset_m::Tfrmuserset_m(QWidget *owner)
    : Tfrmbaselist_m(owner), DBEdit1(new QLineEdit(pnedit)), DBEdit2(new QLineEdit(pnedit)),
      Edit3(new QLineEdit(pnedit)) {
    setObjectName("frmuserset_m");
    Maintable = "userpw";
    MasterField = "fid";
    // qobject_cast gives null for an owner that is not a Tfrmbaselist; FormShow then skips the
    // password binding.
    ParentForm = qobject_cast<Tfrmbaselist *>(owner);
    setWindowTitle(QStringLiteral("用户编辑"));
    Button3->setText(QStringLiteral("放弃"));
    DBEdit1->setObjectName("DBEdit1");
    DBEdit2->setObjectName("DBEdit2");
    Edit3->setObjectName("Edit3");
    sethint(DBEdit1, "UName");
    DBEdit2->setEchoMode(QLineEdit::Password);
    Edit3->setEchoMode(QLineEdit::Password);
    auto *layout = new QGridLayout(pnedit);
    layout->addWidget(new QLabel(QStringLiteral("用户名："), pnedit), 0, 0);
    layout->addWidget(DBEdit1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("密码："), pnedit), 1, 0);
    layout->addWidget(DBEdit2, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("确认码："), pnedit), 2, 0);
    layout->addWidget(Edit3, 2, 1);
    layout->setRowStretch(3, 1);
    resize(360, 220);
}

void Tfrmuserset_m::FormShow() {
    Tfrmbaselist_m::FormShow();
    if (ParentForm) binder->bindPasswordEdit(DBEdit2, "newpassword", 50);
}

void Tfrmuserset_m::Button2Click() {
    // A mismatch shows the error and returns before anything is saved.
    if (DBEdit2->text() != Edit3->text()) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("密码与确认码不一致！"));
        return;
    }
    Tfrmbaselist_m::Button2Click();
    // After the base save, focus goes back to the name and the confirmation is cleared, so the
    // next entry must type it again.
    DBEdit1->setFocus();
    Edit3->clear();
}
