/*
 * Checks the master-data calls of the data module against the database "acc_test": the name lookup
 * and field list, the refusals that keep referenced rows from being deleted, the user list with
 * its password hashes and guards, and the planned-price lists. Each test writes its own rows with
 * execsql, then calls the module and compares the rows or reason texts it returns. An empty reason
 * from deleterefusal means the row may be deleted. The user test sets the shared username, and
 * TearDown clears it so the next test starts with no logged-in user.
 */
#include "DmTest.h"
#include "SaveRules.h"
#include "PasswordHash.h"
#include "frmconst.h"

namespace {
class MasterDataTest : public DmTest {
protected:
    void SetUp() override {
        DmTest::SetUp();
        // Every test of this fixture runs against this database, after the base fixture has set up
        // the connection.
        dm->ADOCon.switchDatabase("acc_test");
    }
    void TearDown() override {
        username.clear();
        DmTest::TearDown();
    }
    // A limit of 0 reads every row; GetLargeDataLimitsRows shows 10 of 10 rows coming back with 0.
    DataPacket rows(const QString &sql) { return dm->GetLargeData(sql, 0); }
    // Collects one column of every row as text, in row order, so that a result can be compared
    // with a QStringList.
    QStringList names(const DataPacket &p, const QString &field) {
        QStringList out;
        for (int r = 0; r < p.rowCount(); ++r) out << p.value(r, field).toString();
        return out;
    }
};
VELLUMARK_ON_ENGINES(MasterDataTest);
}

TEST_P(MasterDataTest, TheNameLookupFindsTypedWildcardsAndQuotesAsPlainText) {
    for (const char *name : {"50%钢材", "500钢材", "o'neil", "O'NEIL 2", "a_b", "axb"})
        ASSERT_TRUE(dm->execsql(QString("insert into dptlist (dptname) values ('%1')").arg(QString(name).replace("'", "''"))));
    // Looks up the typed text in dptname and returns at most 20 rows; the cases below show the
    // text is matched literally and without regard to case.
    auto find = [&](const QString &text) { return names(dm->getlistdata("dptlist", "fid", "1=1", "dptname", text, 20), "dptname"); };
    // The "%" is matched as a character: "500钢材" holds "00" and not "0%", so only "50%钢材" comes
    // back.
    EXPECT_EQ(find("0%"), QStringList{"50%钢材"});
    // The quote is doubled when the rows are inserted, and the lookup has to handle it as well;
    // "O'NEIL 2" shows that case is ignored.
    EXPECT_EQ(find("o'neil"), QStringList({"o'neil", "O'NEIL 2"}));
    // "_" matches only itself, so "axb" is left out.
    EXPECT_EQ(find("_"), QStringList{"a_b"});
    EXPECT_EQ(find("\\"), QStringList{});
    // With an empty field and text only the condition "1=1" applies, which gives all six rows.
    EXPECT_EQ(dm->getlistdata("dptlist", "fid", "1=1", "", "", 20).rowCount(), 6);
    // A field name that is not a plain column name makes the call throw instead of running.
    EXPECT_THROW(dm->getlistdata("dptlist", "fid", "1=1", "dptname;drop", "x", 20), std::exception);

    // The table name is given in upper case, and the field descriptions come back in column order.
    const DataPacket fields = dm->gettablefields("DPTLIST");
    EXPECT_EQ(names(fields, "fdesc").mid(0, 5),
              QStringList({"编号 ", "单位名称", "负责人及电话", "备注", "是否显示"}));
}

TEST_P(MasterDataTest, RowsThatBillsStockOrTurnoverReferToCannotBeDeleted) {
    ASSERT_TRUE(dm->execsql("insert into dptlist (dptname) values ('一队')"));
    ASSERT_TRUE(dm->execsql("insert into dptlist (dptname) values ('二队')"));
    ASSERT_TRUE(dm->execsql("insert into emylist (emyname) values ('张三')"));
    ASSERT_TRUE(dm->execsql("insert into ebmaster (fid,pid,bdate,dptid,pjtid,rcid) values (1,1,'2026-01-05 00:00:00',1,1,1)"));
    // The issue bill inserted above refers to department 1, so the refusal names that kind of
    // bill; department 2 has no references and may be deleted.
    EXPECT_NE(dm->deleterefusal("dptlist", 1).indexOf("出库单"), -1);
    EXPECT_EQ(dm->deleterefusal("dptlist", 2), "");
    // Project 1 and employee 1 are refused as well while that bill exists.
    EXPECT_NE(dm->deleterefusal("pjtlist", 1), "");
    EXPECT_NE(dm->deleterefusal("emylist", 1), "");

    // Categories: through the materials of the sub-tree, found by parent links
    // (category 15 under 1 and category 5 under 1 both give codes starting "01").
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (2,1,'02',1,1,'钢材',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (3,2,'023',2,0,'圆钢',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (23,1,'023',1,0,'水泥',0,0)"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (7,3,'023','圆钢10')"));
    // Material 7 sits in category 3, a child of 2 by pfid, so 2 holds materials; category 23 also
    // has code '023' but is not under 2, so it is not counted.
    EXPECT_EQ(dm->deleterefusal("breedlist", 2), SaveRules::kCategoryHoldsMaterials);
    EXPECT_FALSE(dm->categoryholdsstock(3));
    ASSERT_TRUE(dm->execsql("insert into msrglist (mid,qty,cost) values (7,2,20)"));
    // Once material 7 has a stock row, the refusal for category 2 names stock instead.
    EXPECT_NE(dm->deleterefusal("breedlist", 2).indexOf("库存"), -1);
    // No material has bid 23, so category 23 may be deleted even though material 7's code '023'
    // equals its code.
    EXPECT_EQ(dm->deleterefusal("breedlist", 23), "");
    EXPECT_TRUE(dm->categoryholdsstock(3));
    // categoryholdsstock looks only at materials whose bid is the category itself: 3 holds stock,
    // and its parent 2 does not.
    EXPECT_FALSE(dm->categoryholdsstock(2));
}

TEST_P(MasterDataTest, UsersKeepHashesUniqueNamesTheLoggedInUserAndAManager) {
    username = "admin";
    DataPacket list = dm->getuserlist();
    // The list carries no stored hash; a new password is given through newpassword instead.
    EXPECT_EQ(list.fieldIndex("password"), -1);
    ASSERT_GE(list.fieldIndex("newpassword"), 0);
    ASSERT_EQ(list.rowCount(), 2);

    ClientDataSet users;
    users.setData(list);
    users.Append();
    users.FieldByName("uname").setValue("clerk");
    users.FieldByName("newpassword").setValue("s3cret");
    users.Post();
    QString reason;
    // Only the appended row is in the delta; on a refusal the reason is printed.
    ASSERT_TRUE(dm->ApplyUserDelta(users.Delta(), reason)) << reason.toStdString();
    const DataPacket stored = rows("select uname, password, isadmin from userpw where uname='clerk'");
    ASSERT_EQ(stored.rowCount(), 1);
    // The stored value is a hash that VerifyUserPassword accepts for the typed password, and the
    // new user is not a manager.
    EXPECT_NE(stored.value(0, "password").toString(), "s3cret");
    EXPECT_TRUE(VerifyUserPassword(stored.value(0, "password").toString(), "s3cret"));
    EXPECT_FALSE(toFieldType(stored.value(0, "isadmin"), FieldType::Flag).toBool());

    // A rename with an empty new password keeps the password.
    users.setData(dm->getuserlist());
    ASSERT_TRUE(users.Locate("uname", "clerk"));
    users.Edit();
    users.FieldByName("uname").setValue("clerk2");
    users.Post();
    // newpassword is left empty, so the stored hash is kept under the new name.
    ASSERT_TRUE(dm->ApplyUserDelta(users.Delta(), reason));
    EXPECT_TRUE(VerifyUserPassword(rows("select password from userpw where uname='clerk2'").value(0, "password").toString(), "s3cret"));

    struct Case {
        const char *what;
        std::function<void(ClientDataSet &)> change;
        const char *reason;
    };
    const Case cases[] = {
        {"a name again in other case", [](ClientDataSet &u) { u.Append(); u.FieldByName("uname").setValue("CLERK2"); u.Post(); }, "用户名已经存在！"},
        {"the logged-in user", [](ClientDataSet &u) { u.Locate("uname", "admin"); u.Delete(); }, "不能删除当前登录的用户！"},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh list, so a refused change never carries into the next
        // case.
        users.setData(dm->getuserlist());
        c.change(users);
        // Each refusal returns false and sets the reason text that the case expects.
        EXPECT_FALSE(dm->ApplyUserDelta(users.Delta(), reason)) << c.what;
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << c.what;
    }
    // With clerk2 logged in, admin is the last manager: deleterefusal gives that reason, and the
    // delta that deletes admin is refused too.
    username = "clerk2";
    EXPECT_EQ(dm->deleterefusal("userpw", 1), "不能删除最后一个帐套管理员！");
    users.setData(dm->getuserlist());
    users.Locate("uname", "admin");
    users.Delete();
    EXPECT_FALSE(dm->ApplyUserDelta(users.Delta(), reason));
    // The two starting users plus clerk2: none of the refused changes was written.
    EXPECT_EQ(rows("select * from userpw").rowCount(), 3);
}

TEST_P(MasterDataTest, PlannedPricesAreOnePerMaterialAndReadByTheReceiptLookup) {
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (2,1,'02',1,1,'钢材',2,0)"));
    ASSERT_TRUE(dm->execsql("insert into breedlist (fid,pfid,code,tlevel,bparent,prtname,pricemodal,breedtype) values (3,2,'023',2,0,'圆钢',2,0)"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (7,2,'02','钢板')"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (8,2,'02','钢管')"));
    ASSERT_TRUE(dm->execsql("insert into mtrlist (fid,bid,code,mname) values (9,3,'023','圆钢')"));
    ASSERT_TRUE(dm->execsql("insert into mpplist (mid,pprice) values (7,12.5)"));
    // Materials of category '02' without a planned price: 8 has none, 7 has one, and 9 belongs to
    // '023'.
    EXPECT_EQ(names(dm->getunpricedmaterials("02"), "mname"), QStringList{"钢管"});
    // The plan list shows the priced materials of the category code; '023' gives none because
    // material 9 has no price.
    EXPECT_EQ(names(dm->getplanlist("02"), "mname"), QStringList{"钢板"});
    EXPECT_EQ(dm->getplanlist("023").rowCount(), 0);
    // A second price for material 7 is refused by the database, which keeps one price per
    // material.
    EXPECT_FALSE(dm->execsql("insert into mpplist (mid,pprice) values (7,13)"));
    EXPECT_EQ(dm->getpprice(7), *Decimal::parse("12.5"));
}
