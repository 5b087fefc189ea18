/*
 * Drives the system-settings dialog on each engine. SystemsetTest registers "acc_test" in the list
 * of account sets, adds a category and the bill-number category "gc", and login copies the stored
 * values into the program's working variables as a login does. Each test opens the dialog, works
 * its widgets, presses 确定 (Button1) and checks the stored rows, the working variables,
 * log/printsetting.ini and the messages shown. RefusedSaveTest plants engine triggers that fail
 * one write of the save, to show that a refused write stores nothing at all and that the same
 * dialog saves once the engine takes writes again.
 */
#include "AccountSet.h"
#include "BillTemplates.h"
#include "DataGrid.h"
#include "DataProcess.h"
#include "DmTest.h"
#include "IniFile.h"
#include "MasterList.h"
#include "RealBoxes.h"
#include "ShowModal.h"
#include "TemplatePicker.h"
#include "frmconst.h"
#include "systemset.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A logged-in manager of "acc_test", registered in the list of account sets,
// with one category "钢材" and one bill-number category "gc" with its pool.
class SystemsetTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        Connection &c = dm->ADOCon;
        ensureMasterList(c);
        runsql(c, "INSERT INTO master.materialdblist (accname, dbname, remark) VALUES ('一号工地', 'acc_test', '')");
        // The highest fid of the list, which is the row inserted just above when it is the newest.
        accfid = int(c.select("SELECT max(fid) AS n FROM master.materialdblist").value(0, "n").toLongLong());
        dm->OpenindicatinnDB("acc_test");
        run("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype,adminrate,visibled) "
            "values (2,1,'02',1,0,'钢材',0,0,0,1)");
        run("insert into billtype (typename,code,ibnum,ebnum) values ('钢筋','gc',1,1)");
        // A fixed start date, so the date checks do not depend on today.
        run("update currentpid set crtdate='2026-01-01 00:00:00'");
        // Builds the pool for "gc" only; later tests take its three columns as the pool left
        // untouched.
        ASSERT_TRUE(dm->rebuildbilltypelist({"gc"}));
        login();
    }
    // An ASSERT inside this helper ends only the helper, not the test that called it; the SQL goes
    // into the failure message.
    void run(const QString &sql) { ASSERT_TRUE(dm->execsql(sql)) << sql.toStdString(); }
    // The working copies as the login reads them.
    void login() {
        accname = QStringLiteral("一号工地");
        accremark.clear();
        imbilltype = dm->getsystemvalue("imbilltype");
        exbilltype = dm->getsystemvalue("exbilltype");
        monthid = dm->getsystemvalue("monthid");
        spricedots = dm->getsystemvalue("spricedots");
        dpricedots = dm->getsystemvalue("dpricedots");
        curpid = int(dm->GetID("pid"));
        // Blank template names, so a test sees only what a save sets.
        imbillprint = exbillprint = QString();
    }
    // The tests drive the widgets after open returns, so it must not block; the unique_ptr deletes
    // the dialog when the test is done with it.
    std::unique_ptr<Tfrmsystemset> open() {
        auto dialog = std::make_unique<Tfrmsystemset>();
        dialog->open();
        return dialog;
    }
    static int rows(DataGrid *grid) { return grid->gridModel()->rowCount(); }
    static QString cell(DataGrid *grid, int row, int column) {
        return grid->gridModel()->data(grid->gridModel()->index(row, column), Qt::DisplayRole).toString();
    }
    // Asserts that the model took the value; the role is EditRole for text and CheckStateRole for
    // check boxes.
    static void type(DataGrid *grid, int row, int column, const QVariant &value, int role = Qt::EditRole) {
        ASSERT_TRUE(grid->gridModel()->setData(grid->gridModel()->index(row, column), value, role));
    }
    // The columns of billtypelist, the bill-number pool, which gains an "im" and an "ex" column
    // for each category code.
    QStringList poolcolumns() { return dm->ADOCon.columns("billtypelist"); }
    QString crtdate() { return dm->GetLargeData("select crtdate from currentpid", 0).value(0, "crtdate").toString(); }
};
VELLUMARK_ON_ENGINES(SystemsetTest);
}

TEST_P(SystemsetTest, OpeningAndSavingWithoutChangesWritesOnlyThePrintSettings) {
    const QString before = crtdate();
    auto dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "系统参数设置");
    EXPECT_EQ(dialog->DateTimePicker1->date(), QDate(2026, 1, 1)) << "the stored start date, not today";
    EXPECT_TRUE(dialog->DateTimePicker1->isEnabled());
    QStringList writes;
    // Every statement that is not a select is noted while 确定 is handled, so an empty list shows
    // that an unchanged save writes nothing to the set.
    dm->ADOCon.setStatementObserver([&](const QString &sql) {
        if (!sql.trimmed().startsWith("select", Qt::CaseInsensitive)) writes << sql;
    });
    dialog->Button1->click();
    dm->ADOCon.setStatementObserver({});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(writes, QStringList());
    EXPECT_EQ(crtdate(), before);
    EXPECT_TRUE(IniFile(GetAppSubDir("log") + "printsetting.ini").ValueExists("acc_test", "imbillprint"));
    EXPECT_TRUE(messages->shown.isEmpty());
}

TEST_P(SystemsetTest, ChangedValuesAreStoredAndShownAgainAfterTheNextLogin) {
    auto dialog = open();
    // Stored values are the button id plus one: button 2 gives imbilltype 3, and button 1 of the
    // second group gives exbilltype 2.
    dialog->RadioGroup1Buttons->button(2)->click();
    EXPECT_EQ(dialog->Notebook1->currentIndex(), 2);
    dialog->RadioGroup2Buttons->button(1)->click();
    dialog->SpinEdit1->setValue(3);
    dialog->SpinEdit2->setValue(4);
    // Index 4 of the month combo is month 5, the monthid checked below.
    dialog->ComboBox1->setCurrentIndex(4);
    dialog->DateTimePicker1->setDate(QDate(2026, 2, 1));
    dialog->Edit1->setText("二号");
    dialog->Edit4->setText("备注");
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dm->getsystemvalue("imbilltype"), 3);
    EXPECT_EQ(dm->getsystemvalue("exbilltype"), 2);
    EXPECT_EQ(dm->getsystemvalue("spricedots"), 3);
    EXPECT_EQ(dm->getsystemvalue("dpricedots"), 4);
    EXPECT_EQ(dm->getsystemvalue("monthid"), 5);
    EXPECT_EQ(spricedots, 3);
    EXPECT_TRUE(crtdate().startsWith("2026-02-01"));
    const DataPacket list = dm->ADOCon.select("SELECT accname, remark FROM master.materialdblist");
    EXPECT_EQ(list.value(0, "accname").toString(), "二号");
    EXPECT_EQ(list.value(0, "remark").toString(), "备注");

    // A new login reads the values back, and a fresh dialog must show them again.
    login();
    auto again = open();
    EXPECT_EQ(again->RadioGroup1Buttons->checkedId(), 2);
    EXPECT_EQ(again->RadioGroup2Buttons->checkedId(), 1);
    EXPECT_EQ(again->SpinEdit1->value(), 3);
    EXPECT_EQ(again->ComboBox1->currentText(), "5");
    EXPECT_EQ(again->DateTimePicker1->date(), QDate(2026, 2, 1));
}

TEST_P(SystemsetTest, InALaterPeriodTheStartDateIsDisabledAndKept) {
    // Period 2 stands for a later period, where the start date may no longer change.
    run("update currentpid set periodid=2");
    login();
    auto dialog = open();
    EXPECT_FALSE(dialog->DateTimePicker1->isEnabled());
    // Setting a date on the disabled picker must not reach crtdate, which stays 2026-01-01.
    dialog->DateTimePicker1->setDate(QDate(2026, 5, 5));
    dialog->Button1->click();
    EXPECT_TRUE(crtdate().startsWith("2026-01-01"));
}

TEST_P(SystemsetTest, ACategoryDoubleClickedIntoTheListAndSavedGetsAPoolColumn) {
    auto dialog = open();
    QTreeWidgetItem *steel = dialog->TreeView1->findItems("钢材", Qt::MatchContains | Qt::MatchRecursive).value(0);
    ASSERT_NE(steel, nullptr);
    dialog->TreeView1->setCurrentItem(steel);
    // The double-click adds the category as row 1 under the existing "gc" row; column 2 shows its
    // number 1, and the code is typed into column 1.
    dialog->TreeView1DblClick();
    ASSERT_EQ(rows(dialog->DBGridEh2), 2);
    EXPECT_EQ(cell(dialog->DBGridEh2, 1, 0), "钢材");
    EXPECT_EQ(cell(dialog->DBGridEh2, 1, 2), "1");
    type(dialog->DBGridEh2, 1, 1, "gangcai");
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    // The saved code gets number 1 and the pool gains columns imgangcai and exgangcai.
    EXPECT_EQ(dm->getbillcodebnum("gangcai", false), 1);
    EXPECT_TRUE(poolcolumns().contains("imgangcai"));
    EXPECT_TRUE(poolcolumns().contains("exgangcai"));
}

TEST_P(SystemsetTest, ChangingCategoriesInThePeriodGivesNoBillNumberTwice) {
    // Two receipts of this period hold slots 1 and 2 of the receipt column.
    ASSERT_TRUE(dm->Addnewcodeidline("imgc"));
    for (int slot : {1, 2}) {
        // Each call hands out the next slot of the column, 1 then 2, and the bill inserted with it
        // takes that slot.
        ASSERT_EQ(dm->getbillcodeid("imgc"), slot);
        run(QString("insert into ibmaster (fid,pid,billnum,brecorded,bcodeid,bcode) values (%1,1,'钢筋 1-%2',0,%2,'imgc')")
                .arg(slot + 10)
                .arg(slot));
    }
    auto dialog = open();
    dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(0));
    dialog->TreeView1DblClick();
    type(dialog->DBGridEh2, 1, 1, "kc");
    dialog->Button1->click();
    ASSERT_FALSE(dialog->isVisible());
    // After the categories are rebuilt by the save, imgc goes on at 3 rather than 1, while the new
    // column and the untouched issue column start at 1.
    EXPECT_EQ(dm->getbillcodeid("imgc"), 3) << "slots 1 and 2 are still taken";
    EXPECT_EQ(dm->getbillcodeid("exgc"), 1);
    EXPECT_EQ(dm->getbillcodeid("imkc"), 1);
}

TEST_P(SystemsetTest, RefusedCategoriesKeepTheDialogOpenAndThePoolAsItWas) {
    const struct {
        QString code;
        QString message;
    } cases[] = {{"GC", "唯一编码重复：GC"}, {"", "票据编号分类的唯一编码不能为空！"}, {"a-b", "唯一编码只能由字母、数字和下划线组成：a-b"}};
    for (const auto &c : cases) {
        // Cleared for each case, so the one message counted below is this case's own.
        messages->shown.clear();
        auto dialog = open();
        dialog->TreeView1->setCurrentItem(dialog->TreeView1->topLevelItem(0));
        dialog->TreeView1DblClick();
        type(dialog->DBGridEh2, 1, 1, c.code);
        // A changed price-decimals value that must not be stored either: the whole save is
        // refused, not only the category.
        dialog->SpinEdit1->setValue(4);
        dialog->Button1->click();
        EXPECT_TRUE(dialog->isVisible()) << c.code.toStdString();
        ASSERT_EQ(messages->shown.size(), 1);
        EXPECT_EQ(messages->shown[0].text, c.message);
        EXPECT_EQ(rows(dialog->DBGridEh2), 2) << "the edits stay";
        EXPECT_EQ(poolcolumns().size(), 3);
        EXPECT_EQ(dm->getrecordcount("select * from billtype"), 1);
        EXPECT_EQ(dm->getsystemvalue("spricedots"), 2) << "nothing is written";
    }
}

TEST_P(SystemsetTest, DeletingACategoryAsksFirst) {
    auto dialog = open();
    // The answers go in order: No keeps the row at the first double-click, Yes deletes it at the
    // second.
    messages->answers = {MbNo, MbYes};
    dialog->DBGridEh2DblClick();
    EXPECT_EQ(rows(dialog->DBGridEh2), 1);
    dialog->DBGridEh2DblClick();
    EXPECT_EQ(rows(dialog->DBGridEh2), 0);
    EXPECT_EQ(messages->shown.value(0).text, "要删除你双击的该项吗？");
    // With no category left the save is refused and the billtype row stays.
    dialog->Button1->click();
    EXPECT_TRUE(dialog->isVisible()) << "a pool needs a category";
    EXPECT_EQ(dm->getrecordcount("select * from billtype"), 1);
}

TEST_P(SystemsetTest, CurrencyEditsAreSaved) {
    run("insert into currencyset (cryname,tobalance,isbalance,visibled) values ('美元',1,0,1)");
    auto again = open();
    ASSERT_EQ(rows(again->DBGridEh1), 1);
    // Column 1 takes the rate and column 2 the balance flag through its check state; fid 1 is the
    // only currency row.
    type(again->DBGridEh1, 0, 1, "6.9");
    type(again->DBGridEh1, 0, 2, Qt::Checked, Qt::CheckStateRole);
    again->Button1->click();
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(dm->gettablevalue("currencyset", "fid", 1, "tobalance"), *Decimal::parse("6.9"));
    EXPECT_EQ(dm->getrecordcount("select * from currencyset where isbalance=1"), 1);
}

TEST_P(SystemsetTest, TwoAccountSetsKeepTheirTemplatesApartAndOnlyTemplateFileNamesAreTaken) {
    const QString folder = GetAppSubDir("vlmprt");
    QFile(folder + "a.prt").open(QIODevice::WriteOnly);
    auto dialog = open();
    // Stands in for the file picker; SpeedButton2 fills the receipt template (Edit2) and
    // SpeedButton1 the issue template (Edit3).
    dialog->OpenDialog1 = [&](const QString &title, const QString &from, const QString &) {
        EXPECT_EQ(title, "选择入库单打印样式");
        EXPECT_EQ(QDir(from), QDir(folder));
        return folder + "a.prt";
    };
    dialog->SpeedButton2Click();
    EXPECT_EQ(dialog->Edit2->text(), "a.prt");
    // A file outside vlmprt leaves the field empty.
    dialog->OpenDialog1 = [&](const QString &, const QString &, const QString &) { return QDir::tempPath() + "/x.prt"; };
    dialog->SpeedButton1Click();
    EXPECT_EQ(dialog->Edit3->text(), "") << "a file outside vlmprt";
    // A typed name leading out of the folder keeps the dialog open; "b.prt" is then taken although
    // no such file was made, so only the name is checked.
    dialog->Edit3->setText("../../etc/x.prt");
    dialog->Button1->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->Edit3->setText("b.prt");
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());

    createAccountSet(dm->ADOCon, "acc_two");
    accdbname = "acc_two";
    dm->OpenindicatinnDB("acc_two");
    // The second set needs its own pool before its dialog can save.
    EXPECT_TRUE(dm->rebuildbilltypelist({"x"}));
    login();
    auto other = open();
    other->Edit2->setText("c.prt");
    other->Button1->click();
    const IniFile ini(GetAppSubDir("log") + "printsetting.ini");
    // Each set's templates sit under a section named after its database, so the second set's save
    // leaves the first set's names as they were.
    EXPECT_EQ(ini.ReadString("acc_test", "imbillprint", ""), "a.prt");
    EXPECT_EQ(ini.ReadString("acc_test", "exbillprint", ""), "b.prt");
    EXPECT_EQ(ini.ReadString("acc_two", "imbillprint", ""), "c.prt");
    EXPECT_EQ(imbillprint, "c.prt");
}

// The templates the program comes with show whole in their fields, and each
// picker lists the templates of its own bill kind first, then all of them.
TEST_P(SystemsetTest, PrintStyleFieldsHoldWholeTemplateNamesAndEachPickerOffersItsOwnKindFirst) {
    const QString folder = GetAppSubDir("vlmprt");
    // kinds[0] holds the receipt templates and kinds[1] the issue templates; each template gets an
    // empty file so the pickers find it.
    QStringList kinds[2], all;
    for (const BillTemplate &t : billTemplates()) {
        QFile(folder + t.fileName).open(QIODevice::WriteOnly);
        kinds[t.billtype] << t.fileName;
        all << t.fileName;
    }
    auto dialog = open();
    dialog->PageControl1->setCurrentIndex(3);
    // Lets the page lay out, so the widths below are real.
    QApplication::processEvents();
    for (const BillTemplate &t : billTemplates()) {
        SCOPED_TRACE(t.fileName.toStdString());
        QLineEdit *edit = t.billtype == 1 ? dialog->Edit3 : dialog->Edit2;
        edit->setText(t.fileName);
        // The frame and the inner margins take 8 pixels.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(t.fileName) + 8);
        // The panel ends inside its parent, so widening the fields pushes nothing out of view.
        EXPECT_LE(dialog->Panel7->geometry().right(), dialog->Panel7->parentWidget()->width());
    }

    // The real picker: what it lists once its folder is read, then after Down
    // on the file type chooses the next filter.
    const auto sorted = [](QStringList names) {
        names.sort();
        return names;
    };
    QStringList offered[2];
    QStringList afterDown;
    setModalDriver([&](QDialog &shown) {
        auto &picker = dynamic_cast<TemplatePicker &>(shown);
        // The issue picker is told by its title; any other title is taken as the receipt picker.
        const int kind = picker.windowTitle() == "选择出库单打印样式" ? 1 : 0;
        // The picker lists its folder without blocking, so this waits up to 500 × 10 ms, 5
        // seconds, until the list holds as many names as the kind has.
        for (int i = 0; i < 500 && picker.listed().size() < kinds[kind].size(); ++i) QTest::qWait(10);
        offered[kind] = sorted(picker.listed());
        if (kind == 0) {
            auto *types = picker.findChild<QComboBox *>("fileTypeCombo");
            ASSERT_NE(types, nullptr);
            // Down on the file-type combo chooses the next filter, which must list every template.
            QTest::keyClick(types, Qt::Key_Down);
            for (int i = 0; i < 500 && picker.listed().size() < all.size(); ++i) QTest::qWait(10);
            afterDown = sorted(picker.listed());
        }
        // Cancelling leaves the field as it was, so Edit2 keeps the last receipt name the loop
        // above typed.
        picker.reject();
    });
    dialog->SpeedButton2Click();
    dialog->SpeedButton1Click();
    // Clears the driver, so later dialogs are no longer answered by it.
    setModalDriver({});
    EXPECT_EQ(offered[0], sorted(kinds[0]));
    EXPECT_EQ(offered[1], sorted(kinds[1]));
    EXPECT_EQ(afterDown, sorted(all));
    EXPECT_EQ(dialog->Edit2->text(), kinds[0].last());  // a cancelled pick keeps the name
}

namespace {
// The engine refusing one write of the save, as a full disk or a lock
// time-out would: a trigger on the table, for the rows the condition names.
class RefusedSaveTest : public SystemsetTest {
protected:
    // Plants a trigger that fails the writes the condition names with 'disk full', which the
    // dialog's message must repeat, and keeps the statement that drops it in dropped.
    void refuse(const QString &schema, const QString &table, const QString &event, const QString &when) {
        Connection &c = dm->ADOCon;
        // SQLite takes the condition and the failure inside the trigger; the other engine needs a
        // trigger function, replaced each time so that every case can plant it again.
        if (GetParam() == Engine::SQLite) {
            runsql(c, "CREATE TRIGGER " + schema + ".refused BEFORE " + event + " ON " + table + " WHEN " + when
                          + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
            dropped = "DROP TRIGGER " + schema + ".refused";
        } else {
            runsql(c, "CREATE OR REPLACE FUNCTION " + schema
                          + ".refused() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'disk full'; END $$");
            runsql(c, "CREATE TRIGGER refused BEFORE " + event + " ON " + schema + "." + table + " FOR EACH ROW WHEN ("
                          + when + ") EXECUTE FUNCTION " + schema + ".refused()");
            dropped = "DROP TRIGGER refused ON " + schema + "." + table;
        }
    }
    // Every value of the dialog changed, a currency edited and a category added.
    void changeall(Tfrmsystemset &dialog) {
        dialog.RadioGroup1Buttons->button(2)->click();
        dialog.RadioGroup2Buttons->button(1)->click();
        dialog.Edit1->setText("二号");
        dialog.Edit4->setText("备注");
        dialog.SpinEdit1->setValue(3);
        dialog.SpinEdit2->setValue(4);
        dialog.ComboBox1->setCurrentIndex(4);
        dialog.DateTimePicker1->setDate(QDate(2026, 2, 1));
        type(dialog.DBGridEh1, 0, 1, "6.9");
        dialog.TreeView1->setCurrentItem(dialog.TreeView1->topLevelItem(0));
        dialog.TreeView1DblClick();
        type(dialog.DBGridEh2, 1, 1, "kc");
    }
    // What the account set holds and the program works with.
    QStringList stored() {
        QStringList values;
        for (const char *name : {"imbilltype", "exbilltype", "spricedots", "dpricedots", "monthid"})
            values << QString::number(dm->getsystemvalue(name));
        const DataPacket list = dm->ADOCon.select("SELECT accname, remark FROM master.materialdblist");
        values << list.value(0, "accname").toString() << list.value(0, "remark").toString() << crtdate().left(10)
               << dm->gettablevalue("currencyset", "fid", 1, "tobalance").toString()
               << QString::number(dm->getrecordcount("select * from billtype")) << poolcolumns().join(",");
        return values;
    }
    // The program's working copies, which a refused save must leave as login set them.
    QStringList working() const {
        return {QString::number(imbilltype), QString::number(exbilltype), QString::number(spricedots),
                QString::number(dpricedots), QString::number(monthid), accname, accremark};
    }
    QString dropped;
};
VELLUMARK_ON_ENGINES(RefusedSaveTest);
}

TEST_P(RefusedSaveTest, AWriteTheEngineRefusesLeavesTheSetAndTheWorkingValuesAsTheyWereAndSaysWhich) {
    // In SQLite the set is the "main" schema; on the other engine it is the schema "acc_test".
    const QString set = GetParam() == Engine::SQLite ? "main" : "acc_test";
    run("insert into currencyset (cryname,tobalance,isbalance,visibled) values ('美元',1,0,1)");
    const struct {
        QString schema, table, event, when, value;
    } cases[] = {
        {set, "systemset", "UPDATE", "new.name='imbilltype'", "入库单样式"},
        {set, "systemset", "UPDATE", "new.name='exbilltype'", "出库单样式"},
        {"master", "materialdblist", "UPDATE", "1=1", "帐套名称和备注"},
        {set, "systemset", "UPDATE", "new.name='spricedots'", "单价小数点位数"},
        {set, "systemset", "UPDATE", "new.name='dpricedots'", "复价小数点位数"},
        {set, "systemset", "UPDATE", "new.name='monthid'", "本期票据月份"},
        {set, "currentpid", "UPDATE", "1=1", "系统启用初始日期"},
        {set, "currencyset", "UPDATE", "1=1", "汇率设置"},
        {set, "billtype", "INSERT", "1=1", "票据编号分类"},
    };
    const QStringList before = stored(), workedwith = working();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        refuse(c.schema, c.table, c.event, c.when);
        messages->shown.clear();
        auto dialog = open();
        changeall(*dialog);
        dialog->Button1->click();

        EXPECT_TRUE(dialog->isVisible());
        ASSERT_FALSE(messages->shown.isEmpty());
        const QString said = messages->shown.last().text;
        // The label of the refused write, then the words saying that none of the values were
        // saved.
        EXPECT_TRUE(said.startsWith(c.value + "未能保存，系统参数都没有保存：")) << said.toStdString();
        EXPECT_TRUE(said.contains("disk full")) << said.toStdString();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(working(), workedwith);
        // The dialog keeps what was typed, so the same dialog can be saved again.
        EXPECT_EQ(dialog->Edit1->text(), "二号") << "what was typed stays";
        EXPECT_EQ(dialog->SpinEdit1->value(), 3);

        // Once the engine takes the writes again, the same dialog saves it all.
        runsql(dm->ADOCon, dropped);
        messages->shown.clear();
        dialog->Button1->click();
        EXPECT_FALSE(dialog->isVisible());
        // The first seven values are those changeall typed: 3, 2, 3, 4, 5, 二号 and 备注.
        EXPECT_EQ(stored().mid(0, 7), (QStringList{"3", "2", "3", "4", "5", "二号", "备注"}));
        EXPECT_EQ(spricedots, 3);
        EXPECT_EQ(monthid, 5);
        EXPECT_EQ(accname, "二号");

        // Back to the start for the next write.
        run("update systemset set ivalue=case name when 'imbilltype' then 2 when 'exbilltype' then 1 when 'monthid' "
            "then 1 when 'spricedots' then 2 when 'dpricedots' then 2 else ivalue end");
        runsql(dm->ADOCon, "UPDATE master.materialdblist SET accname='一号工地', remark=''");
        run("update currentpid set crtdate='2026-01-01 00:00:00'");
        run("update currencyset set tobalance=1");
        run("delete from billtype where code='kc'");
        ASSERT_TRUE(dm->rebuildbilltypelist({"gc"}));
        login();
        ASSERT_EQ(stored(), before);
    }
}

TEST_P(RefusedSaveTest, ANameWithANulIsRefusedWithTheNulMessage) {
    auto dialog = open();
    // A NUL inside the name, with a changed value that must not be stored beside it.
    dialog->Edit1->setText(QString("二") + QChar(0) + "号");
    dialog->SpinEdit1->setValue(3);
    dialog->Button1->click();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_FALSE(messages->shown.isEmpty());
    EXPECT_EQ(messages->shown.last().text, "帐套名称和备注未能保存，系统参数都没有保存：第1个值含有空字符，数据库不能保存！");
    EXPECT_EQ(dm->getsystemvalue("spricedots"), 2);
    EXPECT_EQ(accname, "一号工地");
}

// A clerk at the keys: 确定 pressed with the space bar, the real box answered.
// What the dialog refuses is said in the box, nothing is stored, and the
// dialog stays with what was typed.
TEST_P(SystemsetTest, TypedRefusalsAreSaidInTheBoxAndStoreNothing) {
    const QString startsat = crtdate();
    const struct {
        const char *what;
        std::function<void(Tfrmsystemset &)> type;
        QString said;
    } cases[] = {
        {"the account-set name emptied",
         [](Tfrmsystemset &d) {
             d.PageControl1->setCurrentIndex(3);
             d.Edit1->setFocus();
             QTest::keyClick(d.Edit1, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClick(d.Edit1, Qt::Key_Backspace);
             ASSERT_EQ(d.Edit1->text(), "");
         },
         "公司名称没有输入！"},
        {"the start date of a first period closed elsewhere meanwhile",
         [this](Tfrmsystemset &d) {
             d.PageControl1->setCurrentIndex(3);
             ASSERT_TRUE(d.DateTimePicker1->isEnabled());
             // The first period is closed behind the dialog's back after it opened, with the
             // picker still enabled.
             run("update currentpid set periodid=2");
             run("update IDlist set id=2 where IDname='pid'");
             d.DateTimePicker1->setFocus();
             QTest::keyClick(d.DateTimePicker1, Qt::Key_Up);
             ASSERT_NE(d.DateTimePicker1->date(), QDate(2026, 1, 1));
         },
         "系统启用初始日期未能保存，系统参数都没有保存：第一期已经扎帐，系统启用初始日期不能再修改，没有保存。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = open();
        // The dialog is made the active window so that setFocus takes effect before keys are sent.
        QApplication::setActiveWindow(dialog.get());
        dialog->SpinEdit1->setFocus();
        // Up raises the unit-price decimals from 2 to 3, a change that must stay unsaved.
        QTest::keyClick(dialog->SpinEdit1, Qt::Key_Up);
        ASSERT_EQ(dialog->SpinEdit1->value(), 3);
        c.type(*dialog);
        RealBoxes boxes;
        // RealBoxes answers the shown box with 确定 and notes its text.
        boxes.answers = {"确定"};
        // Space on the focused 确定 button presses it as a clerk would.
        QTest::keyClick(dialog->Button1, Qt::Key_Space);
        EXPECT_EQ(boxes.texts, QStringList{c.said});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->SpinEdit1->value(), 3) << "what was typed stays";
        EXPECT_EQ(dm->getsystemvalue("spricedots"), 2);
        EXPECT_EQ(spricedots, 2);
        EXPECT_EQ(crtdate(), startsat);
        // Puts the first period back for the next case.
        run("update currentpid set periodid=1");
        run("update IDlist set id=1 where IDname='pid'");
    }
}

// log/printsetting.ini is checked before the account set commits: one that
// cannot be written refuses the whole save. One that stops being writable
// after the commit is said with what was stored and what the file holds.
TEST_P(SystemsetTest, ThePrintSettingsFileIsCheckedBeforeTheCommitAndAFailureAfterItSaysWhatWasStored) {
    const QString file = GetAppSubDir("log") + "printsetting.ini";
    // A file of the temporary folder named with the process id, which must still be empty at the
    // end.
    const QString elsewhere = QDir::tempPath() + "/vellumark-printsetting-" + QString::number(::getpid());
    QFile::remove(elsewhere);
    ASSERT_TRUE(QFile(elsewhere).open(QIODevice::WriteOnly));
    // The unit-price decimals and the receipt template changed, then 确定 (meanwhile
    // runs as the account set stores the values): the one message, and whether
    // the dialog stayed open.
    bool stayed = false;
    // Changes the unit-price decimals and the receipt template and presses 確定; meanwhile runs at
    // each statement that updates systemset, that is while the set stores the values.
    const auto saving = [&](const std::function<void()> &meanwhile) {
        messages->shown.clear();
        auto dialog = open();
        dialog->SpinEdit1->setValue(3);
        dialog->Edit2->setText("a.prt");
        dm->ADOCon.setStatementObserver([&](const QString &sql) {
            if (meanwhile && sql.contains("update systemset", Qt::CaseInsensitive)) meanwhile();
        });
        dialog->Button1->click();
        dm->ADOCon.setStatementObserver({});
        stayed = dialog->isVisible();
        EXPECT_EQ(messages->shown.size(), 1);
        const QString said = messages->shown.value(0).text;
        // The message names the file in native separators.
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(file))) << said.toStdString();
        return said;
    };
    const struct {
        const char *what;
        std::function<void()> plant;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0); }},
        {"a hard link", [&] { ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(file).constData()), 0); }},
        {"a symbolic link", [&] { ASSERT_TRUE(QFile::link(elsewhere, file)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case planted.
        QFile::remove(file);
        c.plant();
        const QString said = saving({});
        EXPECT_TRUE(stayed);
        // Refused before the commit: the dialog stays, the set keeps 2 and the working template
        // stays empty.
        EXPECT_TRUE(said.startsWith("打印样式不能保存到log/printsetting.ini，系统参数都没有保存：")) << said.toStdString();
        EXPECT_EQ(dm->getsystemvalue("spricedots"), 2);
        EXPECT_EQ(spricedots, 2);
        EXPECT_EQ(imbillprint, "");
    }
    QFile::remove(file);
    // None of the links led to a write in the file outside.
    EXPECT_EQ(QFile(elsewhere).size(), 0) << "nothing outside the program's folders is written";
    QFile::remove(elsewhere);

    // Writable when checked, a FIFO by the time the values are stored.
    IniFile(file).WriteString("acc_test", "imbillprint", "old.prt");
    imbillprint = "old.prt";
    const QString said = saving([&] {
        QFile::remove(file);
        ::mkfifo(QFile::encodeName(file).constData(), 0600);
    });
    // The commit went through, so the dialog closes and the stored decimals are 3, while the
    // working template stays what the file holds.
    EXPECT_FALSE(stayed) << "the account set stored the rest";
    EXPECT_TRUE(said.startsWith("其它系统参数已经保存在帐套中；打印样式没有保存到log/printsetting.ini：")) << said.toStdString();
    EXPECT_EQ(dm->getsystemvalue("spricedots"), 3);
    EXPECT_EQ(spricedots, 3);
    EXPECT_EQ(imbillprint, "old.prt") << "the program goes on with the template the file holds";
    // Removes the FIFO so that no later test finds it.
    QFile::remove(file);
}
