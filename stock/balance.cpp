/*
 * Shows the dialog that closes the stock books up to a chosen date. The notes list the checks to
 * make first, and the date starts at today each time the dialog is shown. The closing button reads
 * the start of the current period and checks the chosen date against it. Only when the date passes
 * does it ask the database to close. A refused date keeps the dialog open, while a failed closing
 * shows the database's error.
 */
#include "balance.h"

#include "ClientDataSet.h"
#include "ClosingDates.h"
#include "DM.h"
#include "DataProcess.h"
#include "Messages.h"
#include "SqlWaitCursor.h"
#include "frmconst.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

namespace {
// The date value 0, which a period start that was never set stands for.
const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

// Word wrap lets the long notes fit inside the dialog's fixed size.
QLabel *note(const QString &text, QWidget *parent, const char *name) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}
}

Tfrmbalance::Tfrmbalance(QWidget *owner)
    : TfrmBaseform(owner),
      Label1(note(QStringLiteral("扎帐截止日期："), Panel3, "Label1")),
      DateTimePicker1(new QDateEdit(Panel3)),
      Label2(note(QStringLiteral("提示：扎帐后数据不能还原！"), Panel3, "Label2")),
      Label3(note(QStringLiteral("1.在期末扎帐前，先检查本期内全部票据是否全部进行记帐，对于没有记帐票据在扎帐前应予记帐或删除；"),
                  Panel3, "Label3")),
      Label4(note(QStringLiteral("2.在扎帐前，应进行材料统计报表工作，检查报表数据是否做平，在报表数据没有平之前找出错误原因；"),
                  Panel3, "Label4")),
      Label5(note(QStringLiteral("3.期末扎帐在本期票据入库，出库工作完成之后进行，扎帐日期应与财务部门扎帐日期保持一致。"),
                  Panel3, "Label5")),
      cdstemp(new ClientDataSet(this)) {
    setObjectName("frmbalance");
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat("yyyy-MM-dd");
    cdstemp->setObjectName("cdstemp");
    Label2->setStyleSheet("color: red;");

    auto *layout = new QGridLayout(Panel3);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(DateTimePicker1, 0, 1);
    layout->addWidget(Label2, 1, 0, 1, 2);
    layout->addWidget(Label3, 2, 0, 1, 2);
    layout->addWidget(Label4, 3, 0, 1, 2);
    layout->addWidget(Label5, 4, 0, 1, 2);
    // The stretch row takes the spare height, keeping the notes packed under the date.
    layout->setRowStretch(5, 1);
    setFixedSize(386, 281);
}

void Tfrmbalance::showEvent(QShowEvent *event) {
    TfrmBaseform::showEvent(event);
    // Only a show the program asks for resets the date; a spontaneous show from the window system,
    // such as un-minimizing, keeps the date the user picked.
    if (!event->spontaneous()) FormShow();
}

void Tfrmbalance::FormShow() {
    setWindowTitle(QStringLiteral("票据扎帐"));
    DateTimePicker1->setDate(GetToday());
}

void Tfrmbalance::Button1Click() {
    bool closed = false;
    QString refused;
    // When the wrapped work fails, the handler stops at once.
    if (!runWithWaitCursor(MsgKind::Warning, QStringLiteral("材料扎帐失败！"), [&] {
            cdstemp->setData(rmtDM->getcurrentperiod());
            // An empty period or one without a start date counts from kZeroDate.
            const QDateTime start = cdstemp->IsEmpty() || cdstemp->FieldByName("crtdate").IsNull()
                                        ? kZeroDate
                                        : cdstemp->FieldByName("crtdate").AsDateTime();
            // The time of day is dropped, and the day after the chosen date is passed along with
            // it.
            const QDateTime end = DateOnly(DateTimePicker1->dateTime());
            // A date before the period began is refused before anything is
            // asked of the database; the closing holds to the same rule.
            refused = closingdaterefusal(start, end, end.addDays(1));
            // The closing advances the bill month in its own transaction.
            if (refused.isEmpty()) closed = rmtDM->billbalance(start, end, end.addDays(1));
        }))
        return;
    if (!refused.isEmpty()) {
        // The dialog stays open for another date.
        showMessage(MsgKind::Warning, QString(), refused);
        // Clearing the modal result keeps the dialog from closing on this button.
        setModalResultNone();
        DateTimePicker1->setFocus();
        return;
    }
    if (!closed) {
        // The database's last error, when there is one, goes on its own line under the failure
        // text.
        const QString reason = rmtDM->lastError();
        showMessage(MsgKind::Plain, QString(),
                    QStringLiteral("材料扎帐失败！") + (reason.isEmpty() ? QString() : "\n" + reason));
        return;
    }
    showMessage(MsgKind::Plain, QString(), QStringLiteral("材料扎帐成功！"));
}
