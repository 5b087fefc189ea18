#include "ManagerCheck.h"

#include "Messages.h"
#include "frmconst.h"

#include <QDialog>

bool closeunlessmanager(QDialog *window) {
    if (bmanager) return true;
    showMessage(MsgKind::Warning, QString(), QStringLiteral("只有帐套管理员才能操作！"));
    // Closed once its modal loop runs: a dialog hidden while it is being shown would leave the loop waiting.
    QMetaObject::invokeMethod(window, &QDialog::reject, Qt::QueuedConnection);
    return false;
}
