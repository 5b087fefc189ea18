/*
 * Issue bill window: gives Tfrmbasicbill an IssueBill document and lays out the header with
 * department, project, bill number, date, handler, remark and three flags. Each header control is
 * bound to the master's fields, and the lookups draw on the IssueBill's lookup datasets. The line
 * columns come from issuecolumns for the bill's style. The lists loaded on show and the chooser
 * name come from IssueBill, and setreadonly enables or disables all nine header widgets together.
 */
#include "basicexbill.h"

#include "BillColumns.h"
#include "DataGrid.h"
#include "FieldBinder.h"
#include "IssueBill.h"
#include "frmconst.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// The factory runs inside the base constructor, so the document already exists when this body
// calls bill().
Tfrmbasicexbill::Tfrmbasicexbill(QWidget *owner) : Tfrmbasicbill(owner, [](QObject *self) { return std::make_unique<IssueBill>(*rmtDM, self); }) {
    setObjectName("frmbasicexbill");
    setWindowTitle(QStringLiteral("材料出库单"));
    // Without exbillprint, FormShow warns and printing stays off.
    curbillprint = exbillprint;
    QGridLayout *g = headlayout;
    const auto label = [&](const QString &text, int row, int column) {
        g->addWidget(new QLabel(text, pnhead), row, column);
    };
    const auto combo = [&](const char *name) {
        auto *c = new QComboBox(pnhead);
        c->setObjectName(name);
        return c;
    };
    DBLookupComboboxEh1 = combo("DBLookupComboboxEh1");
    DBLookupComboboxEh2 = combo("DBLookupComboboxEh2");
    DBLookupComboboxEh3 = combo("DBLookupComboboxEh3");
    // Assigning the base's DBbilltype lets SpeedButton1Click place the number picker under this
    // edit.
    DBbilltype = new QLineEdit(pnhead);
    DBbilltype->setObjectName("DBEdit2");
    DBbilltype->setMaxLength(20);
    DBEdit4 = new QLineEdit(pnhead);
    DBEdit4->setObjectName("DBEdit4");
    DBEdit4->setMaxLength(50);
    DBDateTimeEditEh1 = new QDateEdit(pnhead);
    DBDateTimeEditEh1->setObjectName("DBDateTimeEditEh1");
    DBDateTimeEditEh1->setDisplayFormat("yyyy-MM-dd");
    DBDateTimeEditEh1->setCalendarPopup(true);
    DBCheckBox1->setText(QStringLiteral("材料直接退仓库"));
    DBCheckBox1->setToolTip(QStringLiteral("退库单：先勾选，再按 Insert 从本单位已记帐的出库中选择退库材料"));
    DBCheckBox3 = new QCheckBox(QStringLiteral("为转帐暂办退库用"), pnhead);
    DBCheckBox3->setObjectName("DBCheckBox3");
    DBCheckBox2 = new QCheckBox(QStringLiteral("周转材料按非周转材料处理"), pnhead);
    DBCheckBox2->setObjectName("DBCheckBox2");

    label(QStringLiteral("领用单位"), 0, 0);
    g->addWidget(DBLookupComboboxEh1, 0, 1, 1, 2);
    label(QStringLiteral("使用项目"), 0, 3);
    g->addWidget(DBLookupComboboxEh2, 0, 4, 1, 2);
    label(QStringLiteral("票据编号"), 0, 6);
    g->addWidget(DBbilltype, 0, 7);
    g->addWidget(SpeedButton1, 0, 8);
    label(QStringLiteral("领用日期"), 1, 0);
    g->addWidget(DBDateTimeEditEh1, 1, 1, 1, 2);
    label(QStringLiteral("领用经办"), 1, 3);
    g->addWidget(DBLookupComboboxEh3, 1, 4, 1, 2);
    label(QStringLiteral("备         注"), 1, 6);
    g->addWidget(DBEdit4, 1, 7, 1, 2);
    g->addWidget(DBCheckBox1, 2, 1, 1, 2);
    g->addWidget(DBCheckBox3, 2, 4, 1, 2);
    g->addWidget(DBCheckBox2, 2, 7, 1, 2);
    firstheadfield = DBLookupComboboxEh1;
    // Tab runs through the number and its "..." button, then on to the date, and ends in the lines
    // grid.
    setTabOrder(DBLookupComboboxEh1, DBLookupComboboxEh2);
    setTabOrder(DBLookupComboboxEh2, DBbilltype);
    setTabOrder(DBbilltype, SpeedButton1);
    setTabOrder(SpeedButton1, DBDateTimeEditEh1);
    setTabOrder(DBDateTimeEditEh1, DBLookupComboboxEh3);
    setTabOrder(DBLookupComboboxEh3, DBEdit4);
    setTabOrder(DBEdit4, DBCheckBox1);
    setTabOrder(DBCheckBox1, DBCheckBox3);
    setTabOrder(DBCheckBox3, DBCheckBox2);
    setTabOrder(DBCheckBox2, DBGridEh1);

    IssueBill &b = bill();
    // Each lookup stores the fid of the chosen list row into its header field; for example, the
    // dptname picked stores that row's fid into dptid.
    headbinder->bindLookupCombo(DBLookupComboboxEh1, "dptid", &b.cdsdpt, "fid", "dptname");
    headbinder->bindLookupCombo(DBLookupComboboxEh2, "pjtid", &b.cdsPJt, "fid", "pjtname");
    headbinder->bindLineEdit(DBbilltype, "billnum", 20);
    headbinder->bindDateEdit(DBDateTimeEditEh1, "bdate");
    headbinder->bindLookupCombo(DBLookupComboboxEh3, "rcid", &b.cdsemy, "fid", "emyname");
    headbinder->bindLineEdit(DBEdit4, "remark", 50);
    headbinder->bindCheckBox(DBCheckBox1, "breverse");
    headbinder->bindCheckBox(DBCheckBox3, "breb");
    headbinder->bindCheckBox(DBCheckBox2, "bcylm");
    // The style decides which line columns the grid shows.
    setlinecolumns(issuecolumns(b.style()));
}

// The cast holds because the constructor's factory only ever creates an IssueBill.
IssueBill &Tfrmbasicexbill::bill() const { return static_cast<IssueBill &>(document()); }

void Tfrmbasicexbill::showlists() { bill().FormShow(); }

QString Tfrmbasicexbill::modifyform() { return bill().modifyform(); }

void Tfrmbasicexbill::setreadonly(bool readonly) {
    // All nine bound header widgets are enabled or disabled together.
    for (QWidget *w : {static_cast<QWidget *>(DBLookupComboboxEh1), static_cast<QWidget *>(DBLookupComboboxEh2),
                       static_cast<QWidget *>(DBbilltype), static_cast<QWidget *>(DBDateTimeEditEh1),
                       static_cast<QWidget *>(DBLookupComboboxEh3), static_cast<QWidget *>(DBEdit4),
                       static_cast<QWidget *>(DBCheckBox1), static_cast<QWidget *>(DBCheckBox3),
                       static_cast<QWidget *>(DBCheckBox2)})
        w->setEnabled(!readonly);
}
