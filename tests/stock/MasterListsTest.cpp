/*
 * Exercises the department list, user list and planned-price windows against the acc_test
 * database, opening each through the window registry. A ModalDriver set with setModalDriver works
 * the modal dialogs, and setInputBoxAnswerer answers input boxes. Message boxes take their replies
 * from messages->answers, and what they show collects in messages->shown. SetUp makes the session
 * an account manager logged in as admin, through globals the windows read. TearDown clears both
 * drivers and those globals so no test leaks them into the next.
 */
#include "DataGrid.h"
#include "DmTest.h"
#include "OpenWindow.h"
#include "InputBox.h"
#include "ShowModal.h"
#include "StockWindows.h"
#include "WindowRegistry.h"
#include "dptlist.h"
#include "frmconst.h"
#include "planlist.h"
#include "userset.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
class MasterListsTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        dm->ADOCon.switchDatabase("acc_test");
        registerStockWindows();
        bmanager = true;
        username = "admin";
    }
    void TearDown() override {
        setModalDriver({});
        setInputBoxAnswerer({});
        bmanager = false;
        username.clear();
        DmTest::TearDown();
    }
    DataPacket rows(const QString &sql) { return dm->GetLargeData(sql, 0); }
    // Gathers one field's display text over every record, in record order.
    static QStringList column(const ClientDataSet &ds, const QString &field) {
        QStringList out;
        for (int r = 0; r < ds.RecordCount(); ++r) out << ds.textAt(r, ds.fieldIndex(field));
        return out;
    }
    // The leading empty entry keeps last() defined when nothing was shown; tests comparing the
    // whole list expect it first.
    QStringList texts() const {
        QStringList shown{""};
        for (const auto &m : messages->shown) shown << m.text;
        return shown;
    }
};
VELLUMARK_ON_ENGINES(MasterListsTest);

// Works the department dialog: types each name, 确定 after each, then 返回.
ModalDriver typeDepartments(QStringList names, bool tick) {
    // Runs inside the window's modal call. For each name it types the first field, types tel into
    // the second, and clicks the checkbox only if it differs from tick. 确定 then saves the row and
    // is expected to put focus back on the first field.
    return [names, tick](QDialog &dialog) {
        auto &d = static_cast<Tfrmdptlist_m &>(dialog);
        EXPECT_EQ(d.focusWidget(), d.DBEdit1);  // opened on its first field
        for (const QString &name : names) {
            QTest::keyClicks(d.DBEdit1, name);
            QTest::keyClicks(d.DBEdit2, "tel");
            if (tick != d.DBCheckBox1->isChecked()) d.DBCheckBox1->click();
            d.Button2->click();
            // Focus is required only while the dialog is the active window.
            EXPECT_TRUE(d.DBEdit1->hasFocus() || !d.isActiveWindow());
        }
        // 返回 closes the dialog; the blank row left by the last 确定 is dropped, as the next test
        // checks.
        d.Button3->click();
    };
}
}

TEST_P(MasterListsTest, TheDepartmentListShowsTheTablefieldCaptionsAndHidesTheId) {
    ASSERT_TRUE(dm->execsql("insert into dptlist (dptname, visibled) values ('一队', 1)"));
    auto list = openWindow<Tfrmdptlist>("Tfrmdptlist");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "领用单位列表");
    DataGridModel *m = list->DBGridEh1->gridModel();
    QStringList shown;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!list->DBGridEh1->isColumnHidden(c)) shown << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(shown, QStringList({"单位名称", "负责人及电话", "备注", "是否显示"}));
    EXPECT_TRUE(m->columns()[4].alignment & Qt::AlignRight);
    EXPECT_EQ(m->columns()[4].width, 2);
    // A freshly opened list is in state 3, with saving disabled.
    EXPECT_EQ(list->Fbtnstate, 3);
    EXPECT_FALSE(list->acSave->isEnabled());
}

TEST_P(MasterListsTest, RowsAddedInTheDialogAreSavedTogether) {
    auto list = openWindow<Tfrmdptlist>("Tfrmdptlist");
    setModalDriver(typeDepartments({"d1", "d2"}, true));
    list->acInsert->trigger();
    // Both typed rows are pending and the list is in state 1.
    EXPECT_EQ(list->Fbtnstate, 1);
    EXPECT_EQ(list->CDSbaseinfo->RecordCount(), 2);  // the untouched third row went with 返回
    list->acSave->trigger();
    EXPECT_EQ(texts().last(), "数据保存成功！");
    // Ordering by fid follows insert order, so d2 comes second.
    const DataPacket saved = rows("select dptname, dirctor, visibled from dptlist order by fid");
    ASSERT_EQ(saved.rowCount(), 2);
    EXPECT_EQ(saved.value(1, "dptname").toString(), "d2");
    // toFieldType converts the engine's stored value to a flag before the test compares it.
    EXPECT_TRUE(toFieldType(saved.value(1, "visibled"), FieldType::Flag).toBool());
    EXPECT_EQ(list->Fbtnstate, 6);

    // 新增 and 返回 at once: nothing pending, the state stays.
    setModalDriver([](QDialog &d) { static_cast<Tfrmdptlist_m &>(d).Button3->click(); });
    list->acInsert->trigger();
    EXPECT_EQ(list->CDSbaseinfo->ChangeCount(), 0);
    EXPECT_EQ(list->Fbtnstate, 6);

    // An edit: the dialog shows the row, 确定 posts and closes.
    list->CDSbaseinfo->First();
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmdptlist_m &>(dialog);
        // The dialog opens on the current row, d1, with the name limited to 50 characters;
        // clicking the checkbox turns visibled off.
        EXPECT_EQ(d.DBEdit1->text(), "d1");
        EXPECT_EQ(d.DBEdit1->maxLength(), 50);
        d.DBCheckBox1->click();
        d.Button2->click();
        EXPECT_TRUE(d.isEdit);
    });
    list->acEdit->trigger();
    // State 2 holds the pending edit until the save writes visibled false for d1.
    EXPECT_EQ(list->Fbtnstate, 2);
    list->acSave->trigger();
    EXPECT_FALSE(toFieldType(rows("select visibled from dptlist where dptname='d1'").value(0, "visibled"),
                             FieldType::Flag)
                     .toBool());
}

TEST_P(MasterListsTest, AFailedSaveSaysSoAndKeepsTheEdits) {
    auto list = openWindow<Tfrmdptlist>("Tfrmdptlist");
    // A department without a name breaks the table's rule.
    list->CDSbaseinfo->Append();
    list->CDSbaseinfo->FieldByName("dirctor").setValue("无名");
    list->CDSbaseinfo->Post();
    // The engine rejects the row; the window shows its reason after the failure text and keeps the
    // append pending.
    list->acSaveExecute();
    // With the engine's reason.
    EXPECT_TRUE(texts().last().startsWith("数据保存失败！\n")) << texts().last().toStdString();
    EXPECT_TRUE(texts().last().contains("dptname")) << texts().last().toStdString();
    EXPECT_EQ(list->CDSbaseinfo->ChangeCount(), 1);
    EXPECT_EQ(list->CDSbaseinfo->FieldByName("dirctor").AsString(), "无名");
    // Mended, it saves.
    list->CDSbaseinfo->Edit();
    list->CDSbaseinfo->FieldByName("dptname").setValue("三队");
    list->acSaveExecute();
    EXPECT_EQ(texts().last(), "数据保存成功！");
    EXPECT_EQ(rows("select * from dptlist").rowCount(), 1);
}

TEST_P(MasterListsTest, TheNameLookupTakesTheTypedTextLiterallyAndCancelKeepsTheList) {
    // Quotes are doubled for the SQL literal; the names differ only in a quote, a percent sign or
    // a letter.
    for (const char *name : {"o'neil%", "oXneil", "其他"})
        ASSERT_TRUE(dm->execsql(QString("insert into dptlist (dptname) values ('%1')").arg(QString(name).replace("'", "''"))));
    auto list = openWindow<Tfrmdptlist>("Tfrmdptlist");
    // The typed text has a quote, a percent sign and capitals, and only o'neil% matches it. Both
    // signs are thus taken as characters, and case is ignored.
    setInputBoxAnswerer([](const QString &caption, const QString &, const QString &) {
        EXPECT_EQ(caption, "输入查找名称");
        return QString("'NEIL%");
    });
    list->btpriorClick();
    EXPECT_EQ(column(*list->CDSbaseinfo, "dptname"), QStringList{"o'neil%"});
    // An empty answer, as from Cancel, keeps the filtered list of one row.
    setInputBoxAnswerer([](const QString &, const QString &, const QString &) { return QString(); });
    list->btpriorClick();
    EXPECT_EQ(list->CDSbaseinfo->RecordCount(), 1);
    list->acrefrsh->trigger();  // the lookup stays in force
    EXPECT_EQ(list->CDSbaseinfo->RecordCount(), 1);
}

TEST_P(MasterListsTest, DeletingAReferencedDepartmentIsRefusedWithTheReason) {
    ASSERT_TRUE(dm->execsql("insert into dptlist (dptname) values ('一队')"));
    // A bill naming department 1 makes it referenced.
    ASSERT_TRUE(dm->execsql("insert into ebmaster (fid,pid,bdate,dptid,pjtid) values (1,1,'2026-01-05 00:00:00',1,1)"));
    auto list = openWindow<Tfrmdptlist>("Tfrmdptlist");
    // MbOk answers the delete confirmation; the refusal names 出库单 and the row stays.
    messages->answers = {MbOk};
    list->acDelete->trigger();
    EXPECT_EQ(list->CDSbaseinfo->RecordCount(), 1);
    EXPECT_NE(texts().last().indexOf("出库单"), -1);
    // With the bill gone, the same delete passes and leaves state 5 until the save removes the
    // row.
    ASSERT_TRUE(dm->execsql("delete from ebmaster"));
    messages->answers = {MbOk};
    list->acDelete->trigger();
    EXPECT_EQ(list->Fbtnstate, 5);
    list->acSave->trigger();
    EXPECT_EQ(rows("select * from dptlist").rowCount(), 0);
}

// The delete passed its early check; a bill saved elsewhere before 保存 names
// the department: the save refuses with the reason and the delete stays pending.
TEST_P(MasterListsTest, ASaveThatABillSavedMeanwhileBreaksIsRefusedAndKeepsTheEdits) {
    ASSERT_TRUE(dm->execsql("insert into dptlist (dptname) values ('一队')"));
    auto list = openWindow<Tfrmdptlist>("Tfrmdptlist");
    messages->answers = {MbOk};
    list->acDelete->trigger();
    ASSERT_EQ(list->Fbtnstate, 5);
    ASSERT_TRUE(dm->execsql("insert into ebmaster (fid,pid,bdate,dptid,pjtid) values (1,1,'2026-01-05 00:00:00',1,1)"));
    list->acSave->trigger();
    // The refusal is a warning with the window's fixed text, and the row, its pending delete and
    // state 5 all survive.
    EXPECT_EQ(messages->shown.last().kind, MsgKind::Warning);
    EXPECT_EQ(texts().last(), "该领用单位已被出库单引用，不能删除；可以改为不在票据中显示。");
    EXPECT_EQ(rows("select * from dptlist").rowCount(), 1);
    EXPECT_EQ(list->CDSbaseinfo->ChangeCount(), 1);
    EXPECT_EQ(list->Fbtnstate, 5);
}

TEST_P(MasterListsTest, TheUserDialogAsksForANewPasswordTwiceAndTheListNeverHoldsHashes) {
    auto list = openWindow<Tfrmuserset>("Tfrmuserset");
    ASSERT_NE(list, nullptr);
    // The dataset has no password column at all, so hashes never reach the grid.
    EXPECT_EQ(list->CDSbaseinfo->fieldIndex("password"), -1);
    EXPECT_FALSE(list->acCancel->isVisible());
    EXPECT_EQ(list->acrefrsh->text(), "权限");
    QStringList shown;
    DataGridModel *m = list->DBGridEh1->gridModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (!list->DBGridEh1->isColumnHidden(c)) shown << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(shown, QStringList{"用户名"});

    // The first 确定 compares pw1 with pw2 and is refused with a mismatch message. Once the
    // confirmation is retyped as pw1, the second 确定 adds the user and empties Edit3, and 返回 closes
    // the dialog.
    setModalDriver([](QDialog &dialog) {
        auto &d = static_cast<Tfrmuserset_m &>(dialog);
        QTest::keyClicks(d.DBEdit1, "clerk");
        QTest::keyClicks(d.DBEdit2, "pw1");
        QTest::keyClicks(d.Edit3, "pw2");
        d.Button2->click();
        QTest::keyClicks(d.Edit3, "");
        d.Edit3->setText("pw1");
        d.Button2->click();
        EXPECT_EQ(d.Edit3->text(), "");
        d.Button3->click();
    });
    list->acInsert->trigger();
    EXPECT_TRUE(texts().contains("密码与确认码不一致！"));
    list->acSave->trigger();
    EXPECT_EQ(texts().last(), "数据保存成功！");
    const DataPacket stored = rows("select password from userpw where uname='clerk'");
    ASSERT_EQ(stored.rowCount(), 1);
    // What is stored differs from the typed pw1, so the plain text is not kept.
    EXPECT_NE(stored.value(0, "password").toString(), "pw1");

    // The logged-in user cannot be deleted.
    ASSERT_TRUE(list->CDSbaseinfo->Locate("uname", "admin"));
    messages->answers = {MbOk};
    list->acDelete->trigger();
    EXPECT_EQ(texts().last(), "不能删除当前登录的用户！");
}

TEST_P(MasterListsTest, WindowsForManagersCloseForOthers) {
    // Without the manager flag the window refuses as it opens.
    bmanager = false;
    auto list = openWindow<Tfrmuserset>("Tfrmuserset");
    EXPECT_EQ(texts(), QStringList({"", "只有帐套管理员才能操作！"}));
    // The close takes effect only once queued events run, so they are processed before visibility
    // is checked; no rows were loaded.
    QCoreApplication::processEvents();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->CDSbaseinfo->RecordCount(), 0);
}

TEST_P(MasterListsTest, PlannedPricesAreAddedForUnpricedMaterialsAndSaved) {
    // Two categories under node 1: 钢材 with pricemodal 2 and 水泥 with pricemodal 0. Only 钢材 opens
    // the material chooser.
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (2,1,'02',1,0,'钢材',2,0)"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (3,1,'03',1,0,'水泥',0,0)"));
    ASSERT_TRUE(dm->execsql("update breedlist set bparent=1 where fid=1"));
    for (int i = 7; i <= 9; ++i)
        ASSERT_TRUE(dm->execsql(QString("insert into mtrlist (fid,bid,code,mname) values (%1,2,'02','钢%1')").arg(i)));
    // Material 9 already has a planned price of 5, so only 7 and 8 are offered as unpriced.
    ASSERT_TRUE(dm->execsql("insert into mpplist (mid,pprice) values (9,5)"));
    auto window = openWindow<Tfrmplanlist>("Tfrmplanlist");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "定义材料计划成本价");
    // Selects the tree node whose text contains the name; exactly one must match.
    auto select = [&](const QString &name) {
        const auto items = window->TreeView1->findItems(name, Qt::MatchContains | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        window->TreeView1->setCurrentItem(items[0]);
    };
    select("水泥");
    int dialogs = 0;
    setModalDriver([&](QDialog &dialog) {
        ++dialogs;
        auto &d = static_cast<Tfrmplanlist_m &>(dialog);
        EXPECT_EQ(column(*d.cdsmtrlist, "mname"), QStringList({"钢7", "钢8"}));
        // Both rows are selected before Button1, and both materials are added after 钢9, 钢8 first.
        d.DBGridEh1->selectRow(1);
        d.DBGridEh1->selectRow(0);
        d.Button1->click();
    });
    window->acInsert->trigger();
    EXPECT_EQ(dialogs, 0);  // not a planned-cost category
    select("钢材");
    EXPECT_EQ(column(*window->CDSbaseinfo, "mname"), QStringList{"钢9"});
    window->acInsert->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(column(*window->CDSbaseinfo, "mname"), QStringList({"钢9", "钢8", "钢7"}));
    window->acSave->trigger();
    // The two new rows have no price yet, so the save is refused and mpplist keeps its single row.
    EXPECT_EQ(texts().last(), "请输入计划成本价！");
    EXPECT_EQ(rows("select * from mpplist").rowCount(), 1);
    // Records count from 1 here: record 2 is 钢8 and gets 20.5, and record 3 is 钢7 and gets 30.5.
    for (int r = 2; r <= 3; ++r) {
        window->CDSbaseinfo->setRecNo(r);
        window->CDSbaseinfo->Edit();
        window->CDSbaseinfo->FieldByName("pprice").setValue(QString::number(r * 10) + ".5");
        window->CDSbaseinfo->Post();
    }
    window->acSave->trigger();
    EXPECT_EQ(texts().last(), "数据保存成功！");
    EXPECT_EQ(dm->getpprice(8), *Decimal::parse("20.5"));
    EXPECT_EQ(dm->getpprice(7), *Decimal::parse("30.5"));
    EXPECT_EQ(window->CDSbaseinfo->RecordCount(), 3);
}
