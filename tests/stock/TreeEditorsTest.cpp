#include "DmTest.h"
#include "OpenWindow.h"
#include "Materialcf.h"
#include "ShowModal.h"
#include "StockWindows.h"
#include "WindowRegistry.h"
#include "breednodeprocess.h"
#include "breedset.h"
#include "frmconst.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
class TreeEditorsTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        dm->ADOCon.switchDatabase("acc_test");
        registerStockWindows();
        bmanager = true;
    }
    void TearDown() override {
        setModalDriver({});
        bmanager = false;
        DmTest::TearDown();
    }
    DataPacket rows(const QString &sql) { return dm->GetLargeData(sql, 0); }
    QString lastText() const { return messages->shown.isEmpty() ? QString() : messages->shown.last().text; }
};
VELLUMARK_ON_ENGINES(TreeEditorsTest);

QTreeWidgetItem *item(QTreeWidget *tree, const QString &name) {
    const auto found = tree->findItems(name, Qt::MatchContains | Qt::MatchRecursive);
    return found.size() == 1 ? found[0] : nullptr;
}
}

TEST_P(TreeEditorsTest, TheCategoryEditorSavesANewSubtree) {
    auto editor = openWindow<Tfrmbreedset>("Tfrmbreedset");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "材料分类定义");
    EXPECT_EQ(editor->fid, 1);
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedset_M &>(dialog);
        EXPECT_EQ(d.Button2->text(), "返回");
        d.Edit1->setText("钢材");
        d.Edit2->setText("5");
        d.RadioGroup1->button(2)->setChecked(true);
        d.Button1->click();
        EXPECT_EQ(d.Edit1->text(), "");  // the dialog stays for the next one
        d.Edit1->setText("水泥");
        d.Button1->click();
        d.Button2->click();
    });
    editor->addClick();
    QTreeWidgetItem *steel = item(editor->TreeView1, "钢材");
    ASSERT_NE(steel, nullptr);
    editor->TreeView1->setCurrentItem(steel);
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedset_M &>(dialog);
        d.Edit1->setText("圆钢");
        d.Button1->click();
        d.Button2->click();
    });
    editor->addClick();
    editor->Button1->click();
    EXPECT_EQ(lastText(), "数据保存成功！");
    const DataPacket saved = rows("select fid, pfid, code, tlevel, bparent, prtname, adminrate, pricemodal from breedlist order by fid");
    ASSERT_EQ(saved.rowCount(), 4);
    const qlonglong steelid = saved.value(1, "fid").toLongLong();
    EXPECT_EQ(saved.value(1, "code").toString(), "0" + QString::number(steelid));
    EXPECT_EQ(saved.value(1, "adminrate").toInt(), 5);
    EXPECT_EQ(saved.value(1, "pricemodal").toInt(), 2);
    EXPECT_TRUE(toFieldType(saved.value(1, "bparent"), FieldType::Flag).toBool());
    EXPECT_EQ(saved.value(3, "pfid").toLongLong(), steelid);
    EXPECT_EQ(saved.value(3, "tlevel").toInt(), 2);
    EXPECT_TRUE(editor->isVisible());  // 保存 does not close the editor
}

TEST_P(TreeEditorsTest, TheValuationModeOfACategoryWithStockStaysAndReferencedOnesAreNotDeleted) {
    ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid=1"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (2,1,'02',1,0,'钢材',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (7,2,'02','钢板')"));
    ASSERT_TRUE(dm->execsql("insert into msrglist (mid,qty,cost) values (7,1,10)"));
    auto editor = openWindow<Tfrmbreedset>("Tfrmbreedset");
    editor->TreeView1->setCurrentItem(item(editor->TreeView1, "钢材"));
    bool closed = true;
    setModalDriver([&](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedset_M &>(dialog);
        EXPECT_EQ(d.Edit1->text(), "钢材");
        d.RadioGroup1->button(1)->setChecked(true);
        d.Button1->click();
        closed = !d.isVisible();
    });
    editor->editClick();
    EXPECT_FALSE(closed);
    EXPECT_EQ(lastText(), "该分类的材料还有库存，不能改变计价方式！");
    // Its name may change.
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedset_M &>(dialog);
        d.Edit1->setText("钢材类");
        d.Button1->click();
    });
    editor->editClick();
    EXPECT_EQ(editor->TreeView1->currentItem()->text(0), "钢材类");
    messages->answers = {MbYes};
    editor->delClick();
    EXPECT_NE(lastText().indexOf("库存"), -1);
    editor->Button1->click();
    EXPECT_EQ(rows("select prtname, pricemodal from breedlist where fid=2").value(0, "prtname").toString(), "钢材类");
}

TEST_P(TreeEditorsTest, ANewSourceIsAlwaysOfferedAndAnEditCanHideIt) {
    auto editor = openWindow<TfrmMaterialcf>("TfrmMaterialcf");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "材料来源定义");
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedtree_m &>(dialog);
        EXPECT_EQ(d.Button2->text(), "返回");
        d.Edit1->setText("本地");
        d.CheckBox1->setChecked(false);
        d.Button1->click();
        EXPECT_TRUE(d.CheckBox1->isChecked());
        d.Button2->click();
    });
    editor->addClick();
    editor->Button1->click();
    EXPECT_TRUE(toFieldType(rows("select visibled from cflist where prtname='本地'").value(0, "visibled"), FieldType::Flag).toBool());
    editor->TreeView1->setCurrentItem(item(editor->TreeView1, "本地"));
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedtree_m &>(dialog);
        d.CheckBox1->setChecked(false);
        d.Button1->click();
    });
    editor->editClick();
    editor->Button1->click();
    EXPECT_FALSE(toFieldType(rows("select visibled from cflist where prtname='本地'").value(0, "visibled"), FieldType::Flag).toBool());
}
