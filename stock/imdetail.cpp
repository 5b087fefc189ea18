/*
 * Builds the receipt chooser over a MaterialChooser, with five columns from category to remark and
 * 选择 as the pick button. Its dialog, Tfrmimdetail_m, edits one mtrlist row under fid through four
 * edits, bound in order to mname, mtype, munit and remark.
 */
#include "imdetail.h"

#include "DataGrid.h"
#include "DM.h"
#include "MaterialChooser.h"
#include "frmconst.h"

#include <QLineEdit>
#include <QPushButton>

Tfrmimdetail::Tfrmimdetail(QWidget *owner) : TfrmBasicdetail(owner, std::make_unique<MaterialChooser>(*rmtDM)) {
    setObjectName("frmimdetail");
    setWindowTitle(QStringLiteral("选择材料入库列表"));
    ModifyForm = [](TfrmBasicdetail *chooser) { return std::make_unique<Tfrmimdetail_m>(chooser); };
    DBGridEh1->setColumns({choosercolumn("prtname", QStringLiteral("分类"), 80, true),
                          choosercolumn("mname", QStringLiteral("材料名称"), 113),
                          choosercolumn("mtype", QStringLiteral("规格型号"), 91),
                          choosercolumn("munit", QStringLiteral("计量单位"), 74, true),
                          choosercolumn("remark", QStringLiteral("备注"), 148)});
    Button2->setText(QStringLiteral("选择"));
}

// The cast holds because the constructor passes a MaterialChooser.
MaterialChooser &Tfrmimdetail::materials() const { return static_cast<MaterialChooser &>(chooser()); }

Tfrmimdetail_m::Tfrmimdetail_m(TfrmBasicdetail *owner) : Tfrmbasedetail_m(owner) {
    setObjectName("frmimdetail_m");
    setWindowTitle(QStringLiteral("编辑入库材料细表"));
    Maintable = "mtrlist";
    MasterField = "fid";
    QLineEdit **edits[] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4};
    const char *names[] = {"DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4"};
    const QString labels[] = {QStringLiteral("材料名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                              QStringLiteral("备    注")};
    const char *hints[] = {"mname", "mtype", "munit", "remark"};
    // The four arrays are read by the same index, so they must stay in step and all hold four
    // entries.
    for (int i = 0; i < 4; ++i) {
        *edits[i] = new QLineEdit(pnedit);
        (*edits[i])->setObjectName(names[i]);
        bindFocusColouring(*edits[i]);
        addcontrol(labels[i], *edits[i], hints[i]);
    }
}
