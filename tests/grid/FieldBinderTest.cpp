/*
 * Tests FieldBinder, which ties Qt input widgets to fields of a ClientDataSet's current row. Each
 * control shows the row as it moves, and what the user enters is written to the field at once,
 * which puts the dataset into Edit state without an explicit Edit call. Values the dataset refuses
 * are reported through the message box, and decimal edits refuse numbers too long for their
 * column. Binding a control again replaces its old binding, and bindings stay whole when a refresh
 * re-enters the binder. people() supplies the bound rows and handlers() the lookup list.
 */
#include "FieldBinder.h"
#include "GridFixture.h"
#include "MessageRecorder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Row one fills every field; row two leaves bdate, ckid and price null so blank display can be
// checked. isadmin is an Integer field bound to a checkbox, visibled a Flag field.
DataPacket people() {
    DataPacket p;
    p.fields = {{"fid", FieldType::Integer}, {"uname", FieldType::Text}, {"isadmin", FieldType::Integer},
                {"visibled", FieldType::Flag}, {"bdate", FieldType::DateTime}, {"ckid", FieldType::Integer},
                {"price", FieldType::Decimal}, {"remark", FieldType::Text}};
    // ckid 20 matches the second handlers row, so the lookup combo shows 赵六; price 3.5 shows as
    // "3.50" with two places.
    p.rows.push_back({{qlonglong(1), "张三", qlonglong(0), true, QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                       qlonglong(20), QVariant::fromValue(*Decimal::parse("3.5")), QVariant()},
                      {},
                      {}});
    // A null ckid matches no list key, so the combo's current index becomes -1.
    p.rows.push_back({{qlonglong(2), "李四", qlonglong(1), false, QVariant(), QVariant(), QVariant(), "备"}, {}, {}});
    return p;
}

// Lookup list keyed by fid, with emyname as the text shown in the combo.
DataPacket handlers() {
    DataPacket p;
    p.fields = {{"fid", FieldType::Integer}, {"emyname", FieldType::Text}};
    p.rows.push_back({{qlonglong(10), "王五"}, {}, {}});
    p.rows.push_back({{qlonglong(20), "赵六"}, {}, {}});
    return p;
}
}

TEST(FieldBinder, ControlsShowTheCurrentRowAndFollowItsMoves) {
    ClientDataSet ds, list;
    ds.setData(people());
    list.setData(handlers());
    QLineEdit name, password, price;
    QCheckBox admin, shown;
    QDateEdit date;
    QComboBox handler;
    QPlainTextEdit remark;
    QSpinBox id;
    FieldBinder binder;
    binder.setDataSet(&ds);
    // The padded, upper-case name still binds to uname; the 50 becomes the edit's maxLength.
    binder.bindLineEdit(&name, " UNAME ", 50);
    binder.bindPasswordEdit(&password, "uname");
    binder.bindDecimalEdit(&price, "price", 2);
    binder.bindCheckBox(&admin, "isadmin");
    binder.bindCheckBox(&shown, "visibled");
    binder.bindDateEdit(&date, "bdate");
    binder.bindLookupCombo(&handler, "ckid", &list, "fid", "emyname");
    binder.bindMemo(&remark, "remark", 5);
    binder.bindSpinBox(&id, "fid");

    EXPECT_EQ(name.text(), "张三");
    EXPECT_EQ(name.maxLength(), 50);
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);
    EXPECT_EQ(price.text(), "3.50");
    EXPECT_FALSE(admin.isChecked());
    EXPECT_TRUE(shown.isChecked());
    EXPECT_EQ(date.date(), QDate(2026, 3, 1));
    EXPECT_EQ(handler.currentText(), "赵六");
    EXPECT_EQ(id.value(), 1);
    // fieldOf gives the name trimmed but with its case kept.
    EXPECT_EQ(binder.fieldOf(&name), "UNAME");

    ds.Next();
    EXPECT_EQ(name.text(), "李四");
    EXPECT_TRUE(admin.isChecked());
    EXPECT_FALSE(shown.isChecked());
    EXPECT_EQ(handler.currentIndex(), -1);
    EXPECT_EQ(price.text(), "");
    EXPECT_EQ(date.text().trimmed(), "");  // a null date shows blank
    EXPECT_EQ(remark.toPlainText(), "备");
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);  // showing is no edit
}

TEST(FieldBinder, WhatIsEnteredIsWrittenAtOnceInEditState) {
    ClientDataSet ds, list;
    ds.setData(people());
    list.setData(handlers());
    QLineEdit name, price;
    QCheckBox admin, shown;
    QComboBox handler;
    QDateEdit date;
    FieldBinder binder;
    binder.setDataSet(&ds);
    binder.bindLineEdit(&name, "uname");
    binder.bindDecimalEdit(&price, "price");
    binder.bindCheckBox(&admin, "isadmin");
    binder.bindCheckBox(&shown, "visibled");
    binder.bindLookupCombo(&handler, "ckid", &list, "fid", "emyname");
    binder.bindDateEdit(&date, "bdate");
    QStringList changes;
    ds.setOnFieldChange("price", [&](Field f) { changes << f.AsString(); });

    // One key appends to 张三 and leaves the dataset in Edit with Modified set.
    QTest::keyClicks(&name, "X");
    EXPECT_EQ(ds.state(), ClientDataSet::State::Edit);
    EXPECT_TRUE(ds.Modified());
    EXPECT_EQ(ds.FieldByName("uname").AsString(), "张三X");
    price.clear();
    // The refused x never reaches the field, so the change handler last sees 12.5.
    QTest::keyClicks(&price, "12.5x");  // the x is not taken
    EXPECT_EQ(price.text(), "12.5");
    EXPECT_EQ(changes.last(), "12.5");
    admin.click();
    // A checkbox writes 1 to an Integer field and false to a Flag field.
    EXPECT_EQ(ds.FieldByName("isadmin").AsInteger(), 1);
    shown.click();
    EXPECT_FALSE(ds.FieldByName("visibled").AsBoolean());
    handler.setCurrentIndex(0);
    // activated is emitted by hand because setCurrentIndex alone does not emit it; item 0 carries
    // fid 10.
    emit handler.activated(0);
    EXPECT_EQ(ds.FieldByName("ckid").AsInteger(), 10);
    date.setDate(QDate(2026, 4, 2));
    EXPECT_EQ(ds.FieldByName("bdate").AsString(), "2026-04-02");
    ds.Post();
    // Several fields written in one row count as a single change after Post.
    EXPECT_EQ(ds.ChangeCount(), 1);

    // An empty edit clears the field; a list that is read again is shown again.
    name.selectAll();
    QTest::keyClick(&name, Qt::Key_Delete);
    EXPECT_TRUE(ds.FieldByName("uname").IsNull());
    DataPacket fewer = handlers();
    // Dropping the row with key 10 reloads the combo to one item, with no current item left.
    fewer.rows.removeFirst();
    list.setData(fewer);
    EXPECT_EQ(handler.count(), 1);
    EXPECT_EQ(handler.currentIndex(), -1);  // key 10 is no longer listed
}

TEST(FieldBinder, AValueTheDataSetRefusesIsReportedAndNotShown) {
    ClientDataSet ds;
    ds.setData(people());
    QLineEdit date;
    FieldBinder binder;
    binder.setDataSet(&ds);
    binder.bindLineEdit(&date, "bdate");
    MessageRecorder messages;
    date.selectAll();
    // "x" is no date: the dataset refuses it, an Error is recorded and the edit shows the field's
    // text again.
    QTest::keyClicks(&date, "x");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(date.text(), "2026-03-01");
    // bind chooses the binding by widget type; a QSpinBox is taken and a plain QWidget is not, so
    // bind returns false.
    EXPECT_TRUE(binder.bind(new QSpinBox(&date), "fid"));
    EXPECT_FALSE(binder.bind(new QWidget(&date), "fid"));
}

// The binder's decimal edit takes the one rule of typed decimals: a number
// longer than the columns hold is refused key by key or pasted whole, the
// edit keeps what the field holds and its tip says why.
TEST(FieldBinder, ADecimalTooLongForItsColumnIsRefusedAsItIsTyped) {
    ClientDataSet ds;
    ds.setData(people());
    QLineEdit price;
    price.show();
    FieldBinder binder;
    binder.setDataSet(&ds);
    binder.bindDecimalEdit(&price, "price");
    price.selectAll();
    // Sixteen digits typed: only the first eleven are kept, the integer limit of the column (11
    // integer, 4 decimal places).
    QTest::keyClicks(&price, "1234567890123456");
    EXPECT_EQ(price.text(), "12345678901");
    EXPECT_EQ(ds.FieldByName("price").AsString(), "12345678901");
    EXPECT_EQ(QToolTip::text(), QStringLiteral("只能输入数字（最多11位整数、4位小数）"));
    QToolTip::hideText();
    // A paste with fifteen integer digits is refused whole, leaving both text and field as they
    // were.
    QGuiApplication::clipboard()->setText("922337203685477.9");
    price.selectAll();
    QTest::keySequence(&price, QKeySequence::Paste);
    EXPECT_EQ(price.text(), "12345678901");
    EXPECT_EQ(ds.FieldByName("price").AsString(), "12345678901");
    EXPECT_EQ(QToolTip::text(), QStringLiteral("只能输入数字（最多11位整数、4位小数）"));
    price.end(false);
    // After eleven integer digits, decimals are taken up to four; the 5 and 6 are refused.
    QTest::keyClicks(&price, ".123456");
    EXPECT_EQ(price.text(), "12345678901.1234");
    EXPECT_EQ(ds.FieldByName("price").AsString(), "12345678901.1234");
}

// A control bound again writes its new field only, once a key.
TEST(FieldBinder, AControlBoundAgainDropsItsOldBinding) {
    ClientDataSet ds, list, other;
    ds.setData(people());
    list.setData(handlers());
    DataPacket others = handlers();
    // Giving the other list's second row key 40 makes a write through the rebound combo tell apart
    // from the first list's 20.
    others.rows[1].values[0] = qlonglong(40);
    other.setData(others);
    QLineEdit edit;
    QComboBox combo;
    FieldBinder binder;
    binder.setDataSet(&ds);
    binder.bindLineEdit(&edit, "uname");
    // The second binding replaces the first, so typing writes remark once and leaves uname alone.
    binder.bindLineEdit(&edit, "remark");
    binder.bindLookupCombo(&combo, "ckid", &list, "fid", "emyname");
    binder.bindLookupCombo(&combo, "isadmin", &other, "fid", "emyname");
    int writes = 0;
    ds.setOnFieldChange("remark", [&](Field) { ++writes; });
    edit.setFocus();
    QTest::keyClicks(&edit, "n");
    EXPECT_EQ(ds.FieldByName("uname").AsString(), "张三");
    EXPECT_EQ(ds.FieldByName("remark").AsString(), "n");
    EXPECT_EQ(writes, 1);

    emit combo.activated(1);
    EXPECT_EQ(ds.FieldByName("isadmin").AsString(), "40");
    // ckid keeps 20 because the combo no longer writes it.
    EXPECT_EQ(ds.FieldByName("ckid").AsString(), "20");
}

// A refresh that re-enters the binder: a lookup's current index moving as
// CancelUpdates shows the row again starts work that binds, unbinds or frees
// controls of the same binder, or frees the binder; every binding left shows
// the row and nothing freed is touched (the sanitizer build watches this).
TEST(FieldBinder, ARefreshThatReentersTheBinderLeavesEveryBindingWhole) {
    // Each reentry kind gets a fresh dataset and binder; the binder is held in a unique_ptr so the
    // handler can free it mid-refresh.
    for (const char *reentry : {"binds", "unbinds", "shows again", "frees the binder"}) {
        SCOPED_TRACE(reentry);
        ClientDataSet ds, list;
        ds.setData(people());
        list.setData(handlers());
        QComboBox handler;
        QLineEdit name, remark;
        std::vector<std::unique_ptr<QLineEdit>> added;
        auto binder = std::make_unique<FieldBinder>();
        binder->setDataSet(&ds);
        binder->bindLookupCombo(&handler, "ckid", &list, "fid", "emyname");
        binder->bindLineEdit(&name, "uname");
        binder->bindLineEdit(&remark, "remark");
        ds.Edit();
        // Posting ckid 10 and a new uname makes CancelUpdates restore ckid 20, which moves the
        // combo's index during the refresh.
        ds.FieldByName("ckid").setValue(qlonglong(10));
        ds.FieldByName("uname").setValue("改");
        ds.Post();
        EXPECT_EQ(handler.currentText(), "王五");

        const QString what = reentry;
        QObject::connect(&handler, &QComboBox::currentIndexChanged, [&] {
            if (what == "binds")
                // Enough new bindings that the bindings' storage moves.
                for (int i = 0; i < 16; ++i) {
                    // Sixteen extra bindings are added from inside the refresh.
                    added.push_back(std::make_unique<QLineEdit>());
                    binder->bindLineEdit(added.back().get(), "uname");
                }
            else if (what == "unbinds") binder->unbind(&name);
            else if (what == "shows again") binder->refresh();
            else binder.reset();
        });
        // CancelUpdates restores the loaded values and the binder refreshes its controls;
        // currentIndexChanged fires partway through.
        ds.CancelUpdates();

        if (what == "frees the binder") {
            // With the binder freed there is nothing left to show, so only its reset is checked.
            EXPECT_FALSE(binder);
            continue;
        }
        EXPECT_EQ(handler.currentText(), "赵六");
        EXPECT_EQ(remark.text(), "");
        // An unbound name no longer follows the row and keeps 改; a bound one shows the restored
        // 张三.
        EXPECT_EQ(name.text(), what == "unbinds" ? "改" : "张三");
        // Edits bound during the refresh also show the restored row.
        for (const auto &edit : added) EXPECT_EQ(edit->text(), "张三");
        EXPECT_EQ(what == "binds", !added.empty());
    }
}
