#include "DataProcess.h"
#include "IniFile.h"
#include "SheetReadBack.h"
#include "StockFixture.h"
#include "StockQuery.h"
#include "Workbook.h"

#include <QTemporaryDir>

namespace {
class StockQueryTest : public StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        stock = std::make_unique<StockQuery>(*dm);
    }
    void TearDown() override {
        stock.reset();
        StockFixture::TearDown();
    }
    // The values of a field over the result rows, as texts.
    QStringList column(const QString &field) {
        QStringList out;
        ClientDataSet &ds = stock->cdsdetail;
        if (!ds.Active()) return out;
        for (int r = 0; r < ds.RecordCount(); ++r) out << ds.textAt(r, ds.fieldIndex(field));
        return out;
    }
    ReadSheet exported() {
        Workbook book;
        stock->fillsheet(book);
        const QString path = dir.filePath(QString("stock%1.xlsx").arg(++files));
        book.save(path);
        return SheetReadBack(path).sheet(0);
    }
    std::unique_ptr<StockQuery> stock;
    QTemporaryDir dir;
    int files = 0;
};
VELLUMARK_ON_ENGINES(StockQueryTest);

StockFilter filter(StockFilter::Kind kind, qlonglong pid = 0) {
    StockFilter f;
    f.kind = kind;
    f.pid = pid;
    f.byperiod = pid != 0;
    return f;
}
}  // namespace

TEST_P(StockQueryTest, QuickQueryCoversTheCategorySubtreeAndItsOptions) {
    struct Case {
        QString code, name;
        bool nonzerocost, costwithoutqty;
        QStringList mids;
    } cases[] = {
        {"01", "", false, false, {"10", "11", "14"}},  // 五金 "011" is no child of 钢材 "01"
        {"0", "", false, false, {"10", "11", "12", "13", "14"}},
        {"0101", "", false, false, {"10"}},
        {"01", "", false, true, {"14"}},
        {"01", "", true, true, {"14"}},
        {"0", "%", false, false, {"14"}},
        {"0", "钢'", false, false, {"14"}},
        {"0", "钢", false, false, {"10", "11", "14"}},
        {"9", "", false, false, {}},
    };
    for (const Case &c : cases) {
        stock->quickquery(c.code, c.name, c.nonzerocost, c.costwithoutqty);
        EXPECT_EQ(column("mid"), c.mids) << c.code.toStdString() << " " << c.name.toStdString();
        EXPECT_EQ(stock->result(), StockQuery::Result::Stock);
    }
    stock->quickquery("0", "", true, false);
    EXPECT_EQ(column("mid"), (QStringList{"10", "11", "12", "13", "14"}));
    EXPECT_EQ(column("CODE").first(), "0101");
}

TEST_P(StockQueryTest, DialogModesListStockNeverOfQuantityZero) {
    stock->query(filter(StockFilter::Kind::Current));
    EXPECT_EQ(column("mid"), (QStringList{"10", "11", "12", "13"}));
    EXPECT_EQ(column("qty"), (QStringList{"10", "4", "2", "7"}));

    StockFilter f = filter(StockFilter::Kind::Current);
    f.bcode = "01";
    stock->query(f);
    EXPECT_EQ(column("mid"), (QStringList{"10", "11"}));
    f.mtype = "l5";
    stock->query(f);
    EXPECT_EQ(column("mname"), (QStringList{"角钢"}));

    stock->query(filter(StockFilter::Kind::Closed, 1));
    EXPECT_EQ(column("mid"), (QStringList{"10"}));
    EXPECT_EQ(column("cost"), (QStringList{"500"}));
    stock->query(filter(StockFilter::Kind::Closed, 2));
    EXPECT_EQ(column("mid"), (QStringList{"10", "12"}));
    EXPECT_EQ(column("qty"), (QStringList{"8", "3"}));
    stock->query(filter(StockFilter::Kind::Closed, 0));
    EXPECT_EQ(stock->cdsdetail.RecordCount(), 0);
    EXPECT_EQ(stock->result(), StockQuery::Result::Stock);
}

TEST_P(StockQueryTest, LotsBySourceSubtreeAndPeriod) {
    stock->query(filter(StockFilter::Kind::Lots));
    EXPECT_EQ(column("bnum"), (QStringList{"RK1", "RK5", "RK2", "RK4"}));
    EXPECT_EQ(stock->result(), StockQuery::Result::Lots);
    EXPECT_EQ(stock->cdsdetail.fields().size(), 11);

    StockFilter f = filter(StockFilter::Kind::Lots);
    f.cfcode = "01";
    stock->query(f);
    EXPECT_EQ(column("bnum"), (QStringList{"RK1", "RK5", "RK4"}));  // 丙公司 "011" is no child of 甲公司
    f.bcode = "01";
    stock->query(f);
    EXPECT_EQ(column("bnum"), (QStringList{"RK1", "RK5"}));

    stock->query(filter(StockFilter::Kind::Lots, 2));
    EXPECT_EQ(column("bnum"), (QStringList{"RK1", "RK2", "RK4"}));  // RK5 came in period 3

    f = filter(StockFilter::Kind::Lots);
    f.imbilltype = 3;
    stock->query(f);
    EXPECT_EQ(column("currency"), (QStringList{"USD", "RMB", "RMB", "RMB"}));
    EXPECT_EQ(stock->cdsdetail.fields().size(), 12);
    f.imbilltype = 0;
    stock->query(f);
    EXPECT_FALSE(stock->cdsdetail.Active());
    EXPECT_EQ(stock->result(), StockQuery::Result::Lots);
}

TEST_P(StockQueryTest, ExportsFollowTheResultOnScreen) {
    StockFilter f = filter(StockFilter::Kind::Lots);
    f.imbilltype = 3;
    stock->query(f);
    const ReadSheet lots = exported();
    EXPECT_EQ(lots.text("A1"), "材料库存明细表");
    EXPECT_EQ(lots.text("H2"), "币种");
    EXPECT_EQ(lots.text("K2"), "备注");
    EXPECT_EQ(lots.row(3, 11), (QStringList{"10", lots.text("B3"), "RK1", "螺纹钢", "Φ12", "吨", "3", "USD", "14", "42", "甲公司"}));
    EXPECT_EQ(lots.type("A3"), "n");
    EXPECT_EQ(lots.type("B3"), "d");
    EXPECT_EQ(lots.maxRow(), 6);
    EXPECT_FALSE(lots.has("L3"));

    stock->query(filter(StockFilter::Kind::Current));
    const ReadSheet list = exported();
    EXPECT_EQ(list.text("A1"), "材料库存统计表");
    EXPECT_EQ(list.row(3, 7), (QStringList{"1", "螺纹钢", "Φ12", "吨", "10", "1000", ""}));
    EXPECT_EQ(list.number("F6"), 70);
    EXPECT_EQ(list.maxRow(), 6);

    stock->quickquery("01", "", false, false);
    const ReadSheet quick = exported();
    EXPECT_EQ(quick.row(5, 7), (QStringList{"3", "50%钢'板", "δ3", "张", "0", "30", "余额"}));

    f.imbilltype = 2;
    stock->query(f);
    stock->clear();
    EXPECT_EQ(exported().text("A1"), "材料库存统计表");
}

TEST_P(StockQueryTest, RemembersConditionsAndRefusesDamagedCodes) {
    const QString path = GetAppSubDir("log") + "QueryCon.ini";
    SrgConditions written;
    written.bcheckcycle = true;
    written.mname = " 钢 ";
    written.bcheckbreed = true;
    written.mcf = "甲公司";
    written.cfid = "01";
    written.bcheckbalance = true;
    written.mbreed = "钢材";
    written.bid = "0101";
    {
        IniFile ini(path);
        written.write(ini);
    }
    SrgConditions read;
    read.read(IniFile(path));
    EXPECT_EQ(read.mname, " 钢 ");
    EXPECT_EQ(read.cfid, "01");
    EXPECT_EQ(read.bid, "0101");
    EXPECT_EQ(read.mbreed, "钢材");
    const StockFilter f = read.filter(2, 3);
    EXPECT_EQ(f.kind, StockFilter::Kind::Lots);
    EXPECT_TRUE(f.byperiod);
    EXPECT_EQ(f.pid, 2);
    EXPECT_EQ(f.mname, "钢");
    EXPECT_EQ(f.imbilltype, 3);

    {
        IniFile ini(path);
        ini.WriteString("SRG", "cfid", "01' or '1'='1");
        ini.WriteString("srg", "bid", "x");
        ini.WriteString("srg", "bcheckcycle", "yes");
    }
    read.read(IniFile(path));
    EXPECT_EQ(read.cfid, "");
    EXPECT_EQ(read.bid, "");
    EXPECT_FALSE(read.bcheckcycle);
    EXPECT_EQ(read.filter(2, 2).kind, StockFilter::Kind::Lots);
    EXPECT_EQ(read.filter(2, 2).cfcode, "");

    read.bcheckbreed = false;
    EXPECT_EQ(read.filter(0, 2).kind, StockFilter::Kind::Current);
    read.bcheckcycle = true;
    EXPECT_EQ(read.filter(1, 2).kind, StockFilter::Kind::Closed);
}
