/*
 * Receipt bill window: gives Tfrmbasicbill a ReceiptBill document and lays out a header with the
 * material source, bill number, plan number, date, inspector, remark, return flag and a currency
 * box. The source is read-only and can be set only through the F5 tree picker, which passes the
 * picked node to setsource. The line columns come from receiptcolumns for the bill's style, and
 * lines with a negative quantity are drawn in red. The fields required after the chooser depend on
 * the style: quantity plus either sprice or rprice.
 */
#include "basicimbill.h"

#include "BillColumns.h"
#include "ClientDataSet.h"
#include "ControlBottomLeft.h"
#include "DataGrid.h"
#include "FieldBinder.h"
#include "ReceiptBill.h"
#include "billtreeshow.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

Tfrmbasicimbill::Tfrmbasicimbill(QWidget *owner)
    : Tfrmbasicbill(owner, [](QObject *self) { return std::make_unique<ReceiptBill>(*rmtDM, self); }) {
    setObjectName("frmbasicimbill");
    setWindowTitle(QStringLiteral("材料入库单"));
    curbillprint = imbillprint;
    QGridLayout *g = headlayout;
    const auto label = [&](const QString &text, int row, int column) {
        g->addWidget(new QLabel(text, pnhead), row, column);
    };
    const auto edit = [&](const char *name, int maxlength) {
        auto *e = new QLineEdit(pnhead);
        e->setObjectName(name);
        // A maxlength of 0 leaves the line edit's default limit.
        if (maxlength) e->setMaxLength(maxlength);
        return e;
    };
    DBEdit1 = edit("DBEdit1", 0);
    // The source is only ever set by the picker, so typing into it is never allowed.
    DBEdit1->setReadOnly(true);
    SpeedButton2 = new QToolButton(pnhead);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText("...");
    SpeedButton2->setToolTip(QStringLiteral("选择材料来源 (F5)"));
    headpickbutton(SpeedButton2);
    DBbilltype = edit("DBEdit2", 20);
    DBEdit3 = edit("DBEdit3", 20);
    DBEdit4 = edit("DBEdit4", 50);
    DBDateTimeEditEh1 = new QDateEdit(pnhead);
    DBDateTimeEditEh1->setObjectName("DBDateTimeEditEh1");
    DBDateTimeEditEh1->setDisplayFormat("yyyy-MM-dd");
    DBDateTimeEditEh1->setCalendarPopup(true);
    DBLookupComboboxEh1 = new QComboBox(pnhead);
    DBLookupComboboxEh1->setObjectName("DBLookupComboboxEh1");
    GroupBox1 = new QGroupBox(QStringLiteral("选择采购币种"), pnhead);
    GroupBox1->setObjectName("GroupBox1");
    DBLookupComboboxEh2 = new QComboBox(GroupBox1);
    DBLookupComboboxEh2->setObjectName("DBLookupComboboxEh2");
    (new QVBoxLayout(GroupBox1))->addWidget(DBLookupComboboxEh2);
    DBCheckBox1->setText(QStringLiteral("显示退货清单"));
    DBCheckBox1->setToolTip(QStringLiteral("退货单：先勾选，再按 Insert 从本来源的入库中选择退货材料"));

    label(QStringLiteral("材料来源"), 0, 0);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(SpeedButton2, 0, 2);
    label(QStringLiteral("票据编号"), 0, 3);
    g->addWidget(DBbilltype, 0, 4);
    g->addWidget(SpeedButton1, 0, 5);
    label(QStringLiteral("计  划  号"), 0, 6);
    g->addWidget(DBEdit3, 0, 7);
    label(QStringLiteral("入库日期"), 1, 0);
    g->addWidget(DBDateTimeEditEh1, 1, 1, 1, 2);
    label(QStringLiteral("交  验  员"), 1, 3);
    g->addWidget(DBLookupComboboxEh1, 1, 4, 1, 2);
    label(QStringLiteral("备         注"), 1, 6);
    g->addWidget(DBEdit4, 1, 7);
    g->addWidget(DBCheckBox1, 2, 1, 1, 2);
    // The currency box spans three rows at column 8 and is shown only for style 3.
    g->addWidget(GroupBox1, 0, 8, 3, 1);
    GroupBox1->setVisible(bill().style() == 3);
    firstheadfield = DBEdit1;
    // Tab reaches the "..." of the source and of the number after their fields.
    setTabOrder(DBEdit1, SpeedButton2);
    setTabOrder(SpeedButton2, DBbilltype);
    setTabOrder(DBbilltype, SpeedButton1);
    setTabOrder(SpeedButton1, DBEdit3);
    setTabOrder(DBEdit3, DBDateTimeEditEh1);
    setTabOrder(DBDateTimeEditEh1, DBLookupComboboxEh1);
    setTabOrder(DBLookupComboboxEh1, DBEdit4);
    setTabOrder(DBEdit4, DBLookupComboboxEh2);
    setTabOrder(DBLookupComboboxEh2, DBCheckBox1);
    setTabOrder(DBCheckBox1, DBGridEh1);

    ReceiptBill &b = bill();
    // The source name has no length limit here, unlike the other edits.
    headbinder->bindLineEdit(DBEdit1, "prtname");
    headbinder->bindLineEdit(DBbilltype, "billnum", 20);
    headbinder->bindLineEdit(DBEdit3, "ivoicenum", 20);
    headbinder->bindLineEdit(DBEdit4, "remark", 50);
    headbinder->bindDateEdit(DBDateTimeEditEh1, "bdate");
    headbinder->bindLookupCombo(DBLookupComboboxEh1, "ckid", &b.cdsemply, "fid", "emyname");
    headbinder->bindLookupCombo(DBLookupComboboxEh2, "cid", &b.cdscurrency, "fid", "cryname");
    headbinder->bindCheckBox(DBCheckBox1, "breverse");
    setlinecolumns(receiptcolumns(b.style()));
    // Return lines (negative quantities) are drawn in red. The grid asks while
    // the window is torn down too: the colour reads the lines, not the window.
    DBGridEh1->setRowColour([&lines = b.CDSdetail](int row) {
        const int qty = lines.fieldIndex("qty");
        const bool back = qty >= 0 && lines.valueAt(row, qty).value<Decimal>() < Decimal();
        return back ? QColor(Qt::red) : QColor();
    });

    // The F5 action carries no text and is never disabled; SpeedButton2Click itself checks for
    // editing.
    auto *sourcekey = new QAction(this);
    sourcekey->setShortcut(QKeySequence(Qt::Key_F5));
    addAction(sourcekey);
    connect(sourcekey, &QAction::triggered, this, &Tfrmbasicimbill::SpeedButton2Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &Tfrmbasicimbill::SpeedButton2Click);
}

ReceiptBill &Tfrmbasicimbill::bill() const { return static_cast<ReceiptBill &>(document()); }

void Tfrmbasicimbill::showlists() { bill().FormShow(); }

QString Tfrmbasicimbill::modifyform() { return bill().modifyform(); }

void Tfrmbasicimbill::SpeedButton2Click() {
    // Like the number picker, the source picker only opens while the bill is being edited.
    if (!bill().editing()) return;
    Tfrmbilltreeshow pick(this, "cflist");
    pick.move(GetControlBottomLeft(DBEdit1) + QPoint(0, 1));
    // The picker matches the source edit plus its button, with no minimum width.
    pick.resize(DBEdit1->width() + SpeedButton2->width(), pick.height());
    if (showmodal(pick) != QDialog::Accepted) return;
    // selectnodeid, selectnodename and selectnodecode are passed together to setsource.
    bill().setsource(selectnodeid, selectnodename, selectnodecode);
}

void Tfrmbasicimbill::setreadonly(bool readonly) {
    // DBEdit1 is absent because it is always read-only.
    for (QWidget *w : {static_cast<QWidget *>(DBbilltype), static_cast<QWidget *>(DBEdit3),
                       static_cast<QWidget *>(DBEdit4), static_cast<QWidget *>(DBDateTimeEditEh1),
                       static_cast<QWidget *>(DBLookupComboboxEh1), static_cast<QWidget *>(DBLookupComboboxEh2),
                       static_cast<QWidget *>(DBCheckBox1)})
        w->setEnabled(!readonly);
}

QStringList Tfrmbasicimbill::requiredlinefields() const {
    // For style 1 the clerk fills qty and then sprice; every other style uses qty and then rprice.
    return {QStringLiteral("qty"), bill().style() == 1 ? QStringLiteral("sprice") : QStringLiteral("rprice")};
}
