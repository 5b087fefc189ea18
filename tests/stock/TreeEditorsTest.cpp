/*
 * Drives the category editor and the source editor as a clerk would. Each test opens the window
 * through the registry and installs a modal driver that fills and clicks the add or edit dialog
 * when it opens. It then presses 保存 (Button1) and checks the breedlist or cflist rows, the tree
 * and the messages shown. Adds, edits and deletes stay in the tree until 保存, and stock posted in
 * the meantime can refuse the save. Most tests prepare rows with SQL and answer boxes through
 * messages->answers; the last test uses real key and mouse events and RealBoxes.
 */
#include "DmTest.h"
#include "OpenWindow.h"
#include "Materialcf.h"
#include "RealBoxes.h"
#include "ShowModal.h"
#include "StockWindows.h"
#include "WindowRegistry.h"
#include "breednodeprocess.h"
#include "breedset.h"
#include "frmconst.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class TreeEditorsTest : public DmTest {
protected:
    // Every test works in acc_test with the stock windows registered. bmanager is set for the test
    // and cleared again in TearDown.
    void SetUp() override {
        DmTest::SetUp();
        dm->ADOCon.switchDatabase("acc_test");
        registerStockWindows();
        bmanager = true;
    }
    void TearDown() override {
        // Clears the modal driver so that a test's lambda, which may capture its locals, cannot
        // run for a later dialog.
        setModalDriver({});
        bmanager = false;
        DmTest::TearDown();
    }
    DataPacket rows(const QString &sql) { return dm->GetLargeData(sql, 0); }
    // Text of the last message shown, or empty when no message was shown.
    QString lastText() const { return messages->shown.isEmpty() ? QString() : messages->shown.last().text; }
};
VELLUMARK_ON_ENGINES(TreeEditorsTest);

// Searches the whole tree for items whose text contains name. Zero or several matches give
// nullptr, so a name contained in another shown name is ambiguous.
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
    // The add dialog adds 钢材 with rate 5 and valuation button 2, clears its name for the next
    // entry, adds 水泥, and closes with 返回.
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
    // A second add, with 钢材 selected, puts 圆钢 under it.
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedset_M &>(dialog);
        d.Edit1->setText("圆钢");
        d.Button1->click();
        d.Button2->click();
    });
    editor->addClick();
    editor->Button1->click();
    EXPECT_EQ(lastText(), "数据保存成功！");
    // Four rows: the root plus the three added. In fid order, row 1 is 钢材 and row 3 is 圆钢.
    const DataPacket saved = rows("select fid, pfid, code, tlevel, bparent, prtname, adminrate, pricemodal from breedlist order by fid");
    ASSERT_EQ(saved.rowCount(), 4);
    const qlonglong steelid = saved.value(1, "fid").toLongLong();
    // A new category's code is "0" followed by its fid.
    EXPECT_EQ(saved.value(1, "code").toString(), "0" + QString::number(steelid));
    EXPECT_EQ(saved.value(1, "adminrate").toInt(), 5);
    EXPECT_EQ(saved.value(1, "pricemodal").toInt(), 2);
    EXPECT_TRUE(toFieldType(saved.value(1, "bparent"), FieldType::Flag).toBool());
    EXPECT_EQ(saved.value(3, "pfid").toLongLong(), steelid);
    EXPECT_EQ(saved.value(3, "tlevel").toInt(), 2);
    EXPECT_TRUE(editor->isVisible());  // 保存 does not close the editor
}

TEST_P(TreeEditorsTest, TheValuationModeOfACategoryWithStockStaysAndReferencedOnesAreNotDeleted) {
    // Category 2 holds material 7, which has a stock of 1.
    ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid=1"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (2,1,'02',1,0,'钢材',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (7,2,'02','钢板')"));
    ASSERT_TRUE(dm->execsql("insert into msrglist (mid,qty,cost) values (7,1,10)"));
    auto editor = openWindow<Tfrmbreedset>("Tfrmbreedset");
    editor->TreeView1->setCurrentItem(item(editor->TreeView1, "钢材"));
    bool closed = true;
    // Switching the valuation to button 1 is refused: the dialog stays open and the stock message
    // is shown.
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
    // Deleting is confirmed with yes but refused for a category with stock. The save afterwards
    // still stores the rename.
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
    // The add dialog checks CheckBox1 again after each add, so a new source is stored as visible
    // even though it was unchecked before.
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
    // An edit can uncheck the box, and 保存 then stores visibled as false.
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmbreedtree_m &>(dialog);
        d.CheckBox1->setChecked(false);
        d.Button1->click();
    });
    editor->editClick();
    editor->Button1->click();
    EXPECT_FALSE(toFieldType(rows("select visibled from cflist where prtname='本地'").value(0, "visibled"), FieldType::Flag).toBool());
}

// What another workstation posted after the early check refuses the save at
// 保存: the box says why, nothing is written, and the tree shows what is
// stored with the clerk's other changes still on it, saved by the next 保存.
TEST_P(TreeEditorsTest, ASaveRefusedByWhatWasPostedMeanwhileSaysWhyAndKeepsTheOtherChanges) {
    ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid=1"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (2,1,'02',1,0,'钢材',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (3,1,'03',1,0,'水泥',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (8,3,'03','散装')"));
    auto editor = openWindow<Tfrmbreedset>("Tfrmbreedset");
    const auto rename = [](const char *name, int pricemodal) {
        return [=](QDialog &dialog) {
            auto &d = static_cast<Tfrmbreedset_M &>(dialog);
            d.Edit1->setText(name);
            d.RadioGroup1->button(pricemodal)->setChecked(true);
            d.Button1->click();
        };
    };
    // The deletion of 钢材 and the rename of 水泥 are held in the tree and not yet stored.
    editor->TreeView1->setCurrentItem(item(editor->TreeView1, "钢材"));
    messages->answers = {MbYes};
    editor->delClick();
    editor->TreeView1->setCurrentItem(item(editor->TreeView1, "水泥"));
    setModalDriver(rename("水泥类", 0));
    editor->editClick();
    // A material filed under the deleted category and received elsewhere.
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (7,2,'02','钢板')"));
    ASSERT_TRUE(dm->execsql("insert into msrglist (mid,qty,cost) values (7,1,10)"));

    // The save is refused with a stock warning and neither row changes. 钢材 comes back into the
    // tree, while the rename stays pending with code 03 still selected.
    editor->Button1->click();
    EXPECT_EQ(messages->shown.last().kind, MsgKind::Warning);
    EXPECT_NE(lastText().indexOf("库存"), -1) << lastText().toStdString();
    EXPECT_EQ(rows("select prtname from breedlist where fid in (2,3) order by fid").rowCount(), 2);
    EXPECT_EQ(rows("select prtname from breedlist where fid=3").value(0, "prtname").toString(), "水泥");
    EXPECT_NE(item(editor->TreeView1, "钢材"), nullptr);
    ASSERT_NE(item(editor->TreeView1, "水泥类"), nullptr);
    EXPECT_EQ(editor->code, "03");  // the node selected before stays selected

    editor->Button1->click();  // the kept rename saves
    EXPECT_EQ(lastText(), "数据保存成功！");
    EXPECT_EQ(rows("select prtname from breedlist where fid=3").value(0, "prtname").toString(), "水泥类");

    // A valuation mode changed while stock came in is refused and shown as stored.
    setModalDriver(rename("水泥类", 1));
    editor->editClick();
    ASSERT_TRUE(dm->execsql("insert into msrglist (mid,qty,cost) values (8,2,10)"));
    editor->Button1->click();
    EXPECT_EQ(lastText(), "该分类的材料还有库存，不能改变计价方式！");
    EXPECT_EQ(rows("select pricemodal from breedlist where fid=3").value(0, "pricemodal").toInt(), 0);
    const auto *shown = static_cast<const TbreedNode *>(TCodedNodes::nodeof(item(editor->TreeView1, "水泥类")));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pricemodal, 0);
    EXPECT_EQ(shown->rnstate, NodeState::Loaded);
}

// A node typed in, added and deleted again before 保存 was never stored: with
// the real boxes, 删除 asks, 保存 says it saved, and the table is as before.
TEST_P(TreeEditorsTest, ANodeAddedAndDeletedAgainBeforeTheSaveSaves) {
    // Runs once for each editor and counts the rows of breedlist or cflist before and after.
    for (const bool categories : {true, false}) {
        SCOPED_TRACE(categories ? "categories" : "sources");
        const QString table = categories ? "breedlist" : "cflist";
        const auto stored = [&] { return rows("select * from " + table + " order by fid").rows.size(); };
        const auto before = stored();
        std::unique_ptr<CodedTreeEditor> editor;
        if (categories) editor = openWindow<Tfrmbreedset>("Tfrmbreedset");
        else editor = openWindow<TfrmMaterialcf>("TfrmMaterialcf");
        ASSERT_NE(editor, nullptr);
        // Makes the editor the active window so the simulated clicks and key presses reach it.
        editor->activateWindow();
        QApplication::setActiveWindow(editor.get());
        // Types tmp into the dialog's Edit1 with key events, then clicks add and close through the
        // DialogStrip buttons.
        setModalDriver([](QDialog &dialog) {
            auto *name = dialog.findChild<QLineEdit *>("Edit1");
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, "tmp");
            auto &strip = dynamic_cast<DialogStrip &>(dialog);
            QTest::mouseClick(strip.Button1, Qt::LeftButton);
            QTest::mouseClick(strip.Button2, Qt::LeftButton);
        });
        QTest::mouseClick(editor->add, Qt::LeftButton);
        QTreeWidgetItem *added = item(editor->TreeView1, "tmp");
        ASSERT_NE(added, nullptr);
        // Clicks the centre of the new item so it becomes current before 删除.
        const QRect at = editor->TreeView1->visualItemRect(added);
        QTest::mouseClick(editor->TreeView1->viewport(), Qt::LeftButton, {}, at.center());
        ASSERT_EQ(editor->TreeView1->currentItem(), added);
        {
            // RealBoxes answers the real message boxes in order: 是 to the delete question, then 确定
            // to the save message.
            RealBoxes boxes;
            boxes.answers << "是" << "确定";
            QTest::mouseClick(editor->del, Qt::LeftButton);
            EXPECT_EQ(item(editor->TreeView1, "tmp"), nullptr);
            QTest::mouseClick(editor->Button1, Qt::LeftButton);
            // Waits up to 5 s until both answers are used and no modal widget is left.
            EXPECT_TRUE(QTest::qWaitFor([&] { return boxes.answers.isEmpty() && !QApplication::activeModalWidget(); }, 5000));
            EXPECT_EQ(boxes.texts, (QStringList{"慢点，真的要删除,就不怕影响报表的完整性?", "数据保存成功！"}));
        }
        // The row count is unchanged and the root's bparent stays false, because the node was
        // never stored.
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(toFieldType(rows("select bparent from " + table + " where fid=1").value(0, "bparent"), FieldType::Flag)
                      .toBool(),
                  false);
        editor->close();
    }
}
