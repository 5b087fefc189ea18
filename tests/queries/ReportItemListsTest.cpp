/*
 * Tests how report item lists are read, extended and saved, on each engine that
 * VELLUMARK_ON_ENGINES instantiates over the fixture's sample books. The stored helper reloads a
 * table through loadreportitems and formats each row as fid:name, so the checks see what a later
 * load would read. Several lists go to savereportitems in one call, and the tests expect all of
 * them written or none.
 */
#include "ClientDataSet.h"
#include "ReportItemLists.h"
#include "StatisticsFixture.h"

namespace {
class ReportItemListsTest : public StatisticsFixture {
protected:
    // Going through loadreportitems rather than raw SQL keeps the same row filter the reports use.
    QStringList stored(const QString &table, const QString &name) {
        ClientDataSet list;
        loadreportitems(*dm, list, table);
        QStringList out;
        for (list.First(); !list.Eof(); list.Next())
            out << list.FieldByName("fid").AsString() + ":" + list.FieldByName(name).AsString();
        return out;
    }
};
VELLUMARK_ON_ENGINES(ReportItemListsTest);
}

// The fixture holds 一队 (1) and 二队 (2), and the last department choice is 二队. Appending it twice
// and deleting 一队 leaves three 2:二队 rows. The categories keep a second fid 1 row, so duplicates
// are not merged. A change count of 0 shows that the save applied the pending edits.
TEST_P(ReportItemListsTest, ListsAreSavedTogetherAndReadBackWithDuplicates) {
    ClientDataSet departments, projects, categories, choices;
    loadreportitems(*dm, departments, "predptlist");
    loadreportitems(*dm, projects, "prepjtlist");
    loadreportitems(*dm, categories, "prebreedlist");
    choices.setData(dm->getreportchoices("dptlist"));
    choices.Last();
    ASSERT_TRUE(appendchoiceitem(departments, choices, "dptname"));
    ASSERT_TRUE(appendchoiceitem(departments, choices, "dptname"));  // twice: both are kept
    departments.First();
    departments.Delete();  // 一队 goes
    appendnodeitem(categories, 1, "库存材料", "0", true);
    ASSERT_TRUE(savereportitems(*dm, {{"prebreedlist", &categories}, {"predptlist", &departments},
                                      {"prepjtlist", &projects}}));
    EXPECT_EQ(departments.ChangeCount(), 0);
    EXPECT_EQ(stored("predptlist", "dptname"), (QStringList{"2:二队", "2:二队", "2:二队"}));
    EXPECT_EQ(stored("prebreedlist", "prtname"), (QStringList{"1:库存材料", "2:钢材", "3:模板", "1:库存材料"}));
    EXPECT_EQ(stored("prepjtlist", "pjtname"), QStringList{"2:大桥"});
}

// With prepjtlist dropped, the call fails, the departments table still holds both rows, and each
// data set keeps its one pending deletion so the save can be retried.
TEST_P(ReportItemListsTest, AFailingListWritesNoneAndKeepsTheChanges) {
    ClientDataSet departments, projects;
    loadreportitems(*dm, departments, "predptlist");
    loadreportitems(*dm, projects, "prepjtlist");
    departments.First();
    departments.Delete();
    projects.First();
    projects.Delete();
    exec("drop table prepjtlist");  // the second list cannot be written
    EXPECT_FALSE(savereportitems(*dm, {{"predptlist", &departments}, {"prepjtlist", &projects}}));
    EXPECT_EQ(departments.ChangeCount(), 1);
    EXPECT_EQ(projects.ChangeCount(), 1);
    EXPECT_EQ(stored("predptlist", "dptname"), (QStringList{"1:一队", "2:二队"}));
}

// The fixture's row plus 25 gives 26 大桥 rows, and one 材料报损 row with pid 0 makes 27. The pid 2 copy
// is not read into the working list.
TEST_P(ReportItemListsTest, AListLongerThanAPageWithRepeatedItemsIsReadWhole) {
    for (int i = 0; i < 25; ++i) exec("insert into prepjtlist (fid,pid,pjtname) values (2,0,'大桥')");
    exec("insert into prepjtlist (fid,pid,pjtname) values (1,0,'材料报损')");
    exec("insert into prepjtlist (fid,pid,pjtname) values (1,2,'材料报损')");  // a closed period's copy
    const QStringList items = stored("prepjtlist", "pjtname");
    EXPECT_EQ(items.size(), 27);
    EXPECT_EQ(items.last(), "1:材料报损");
}
