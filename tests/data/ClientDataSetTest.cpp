/*
 * Exercises ClientDataSet, an in-memory table loaded from a DataPacket, through navigation, edit
 * states, its change log and the Delta it hands out, the order of its events and row signals,
 * sorting, and ChangeGroup's all-or-nothing undo. Each test starts from the same three rows made
 * by threeRows, so the positions and values it expects can be traced back to them. RecNo counts
 * from 1, while textAt and the row signals count from 0. A row edited back to its loaded values
 * logs no change, and a new row that holds only its defaults is dropped rather than logged.
 */
#include "ClientDataSet.h"

#include <gtest/gtest.h>

namespace {
// Three rows: fid 1..3, name n1..n3 and qty 10, 20, 30, with the two members after each row's
// values left empty.
DataPacket threeRows() {
    DataPacket p;
    p.fields = {{"fid", FieldType::Integer}, {"name", FieldType::Text}, {"qty", FieldType::Decimal}};
    for (int i = 1; i <= 3; ++i)
        p.rows.push_back({{qlonglong(i), QString("n%1").arg(i), QVariant::fromValue(Decimal(i * 10))}, {}, {}});
    return p;
}
}

TEST(ClientDataSet, NavigatesWithEofAndBof) {
    ClientDataSet ds;
    int scrolls = 0;
    ds.AfterScroll = [&](ClientDataSet &) { ++scrolls; };
    ds.setData(threeRows());
    QStringList seen;
    // Field names are matched without regard to case, so NAME finds name.
    for (ds.First(); !ds.Eof(); ds.Next()) seen << ds.FieldByName("NAME").AsString();
    EXPECT_EQ(seen, QStringList({"n1", "n2", "n3"}));
    // The Next that sets Eof leaves the position on the last row, so RecNo stays 3 and Prior lands
    // on fid 2.
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("fid").AsInteger(), 2);
    // First, two Nexts and Prior make four moves; the check is a lower bound, so it holds whether
    // or not setData or the Next that reaches Eof also scrolls.
    EXPECT_GE(scrolls, 4);
    // Locate matches the value without regard to case: N3 finds n3.
    EXPECT_TRUE(ds.Locate("name", "N3"));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_THROW(ds.FieldByName("nope"), std::invalid_argument);

    // A dataset with fields but no rows: First sets both Eof and Bof, and a field reads as null
    // instead of throwing.
    ClientDataSet empty;
    empty.CreateDataSet(threeRows().fields);
    empty.First();
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.FieldByName("name").IsNull());
}

TEST(ClientDataSet, ChangeLogListsInsertDeleteAndModifiedAsOldThenNew) {
    ClientDataSet ds;
    ds.setData(threeRows());
    ds.First();
    // Row 1 gets two changes in one post: qty from a text parsed to a decimal, and name cleared.
    ds.Edit();
    ds.FieldByName("qty").setValue("12.5");
    ds.FieldByName("name").Clear();  // a change to null is a change
    ds.Post();
    ds.Next();
    ds.Delete();
    ds.Append();
    ds.FieldByName("fid").setValue(9);
    ds.Post();

    // There is one change per row touched: the edited row 1, the deleted row 2 and the appended
    // fid 9.
    EXPECT_EQ(ds.ChangeCount(), 3);
    const DataPacket d = ds.Delta();
    // A modification gives two Delta rows, old then new, so three changes give four rows.
    ASSERT_EQ(d.rowCount(), 4);
    EXPECT_EQ(d.rows[0].status, RowStatus::ModifiedOld);
    EXPECT_EQ(d.rows[0].values[1].toString(), "n1");
    EXPECT_EQ(d.rows[1].status, RowStatus::ModifiedNew);
    // In the new half only changed fields carry values: fid is null with its bit clear, while name
    // is null with its bit set, so the bit tells a cleared field from an untouched one.
    EXPECT_TRUE(isNullValue(d.rows[1].values[0]));  // unchanged reads as null
    EXPECT_FALSE(d.rows[1].changed.testBit(0));
    EXPECT_TRUE(d.rows[1].changed.testBit(1));
    EXPECT_TRUE(isNullValue(d.rows[1].values[1]));
    EXPECT_EQ(d.rows[1].values[2].value<Decimal>(), *Decimal::parse("12.5"));
    EXPECT_EQ(d.rows[2].status, RowStatus::Deleted);
    EXPECT_EQ(d.rows[2].values[0].toLongLong(), 2);
    EXPECT_EQ(d.rows[3].status, RowStatus::Inserted);
    EXPECT_EQ(d.rows[3].values[0].toLongLong(), 9);

    // Merging makes the current rows the loaded ones: the log empties and 3 - 1 + 1 = 3 rows stay.
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_TRUE(ds.Delta().isNull());
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST(ClientDataSet, CancelUpdatesRestoresTheLoadedRows) {
    ClientDataSet ds;
    ds.setData(threeRows());
    ds.Last();
    ds.Edit();
    ds.FieldByName("name").setValue("changed");
    ds.Post();
    ds.First();
    ds.Delete();
    ds.Append();
    ds.FieldByName("fid").setValue(4);
    ds.Post();
    // The edit, the delete and the append are all dropped, giving back n1..n3 in their loaded
    // order.
    ds.CancelUpdates();
    EXPECT_EQ(ds.Data().rows.size(), 3);
    QStringList names;
    for (ds.First(); !ds.Eof(); ds.Next()) names << ds.FieldByName("name").AsString();
    EXPECT_EQ(names, QStringList({"n1", "n2", "n3"}));
}

TEST(ClientDataSet, EventsAndStates) {
    ClientDataSet ds;
    QStringList events;
    ds.OnNewRecord = [&](ClientDataSet &d) {
        events << "new";
        d.FieldByName("qty").setValue(1);
    };
    ds.AfterInsert = [&](ClientDataSet &) { events << "afterinsert"; };
    ds.BeforePost = [&](ClientDataSet &d) {
        events << "beforepost";
        if (d.FieldByName("fid").IsNull()) throw std::runtime_error("fid required");
    };
    ds.AfterPost = [&](ClientDataSet &) { events << "afterpost"; };
    ds.setData(threeRows());
    ds.setOnFieldChange("fid", [&](Field f) { events << "fid=" + f.AsString(); });

    // Outside Edit or Insert a field refuses a value.
    EXPECT_THROW(ds.FieldByName("fid").setValue(5), std::logic_error);  // browse state
    ds.Append();
    EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
    EXPECT_EQ(ds.FieldByName("qty").AsDecimal(), Decimal(1));
    // BeforePost throws because fid is null; the throw passes out of Post and the row stays in
    // Insert, still editable.
    EXPECT_THROW(ds.Post(), std::runtime_error);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Insert);
    ds.FieldByName("fid").setValue(7);
    ds.Post();
    // The field-change handler is set for fid only, so the qty set in OnNewRecord adds no event;
    // each Post attempt runs BeforePost, and AfterPost follows only the one that passes.
    EXPECT_EQ(events, QStringList({"new", "afterinsert", "beforepost", "fid=7", "beforepost", "afterpost"}));
    ds.Append();
    ds.Cancel();
    // The cancelled Append leaves four rows and one change, the posted fid 7.
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.Edit();
    // A text that does not parse as a decimal is refused when it is set.
    EXPECT_THROW(ds.FieldByName("qty").setValue("abc"), std::invalid_argument);
}

TEST(ClientDataSet, AppendDataKeepsThePosition) {
    ClientDataSet ds;
    ds.AppendData(threeRows());
    ds.Next();
    // Appended data, even into an empty dataset, counts as loaded: no change is logged, and record
    // 2 stays current while three rows join behind it.
    ds.AppendData(threeRows());
    EXPECT_EQ(ds.RecordCount(), 6);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.ChangeCount(), 0);
}

TEST(ClientDataSet, AnEditBackToTheLoadedValuesIsNoChange) {
    ClientDataSet ds;
    ds.setData(threeRows());
    ds.Edit();
    ds.FieldByName("name").setValue("other");
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.Edit();
    ds.FieldByName("name").setValue("n1");
    ds.Post();
    // Changes are measured against the loaded values, not the last post, so going back to n1
    // empties the log and the Delta.
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_TRUE(ds.Delta().isNull());
    ds.Edit();
    ds.FieldByName("qty").setValue(QVariant::fromValue(Decimal(11)));
    ds.Post();
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.CancelUpdates();
    // CancelUpdates restores the loaded 10 from the log.
    EXPECT_EQ(ds.FieldByName("qty").AsDecimal(), Decimal(10));
}

TEST(ClientDataSet, ModifiedDecidesWhetherLeavingPostsOrDropsTheRow) {
    ClientDataSet ds;
    ds.setData(threeRows());
    ds.OnNewRecord = [](ClientDataSet &d) { d.FieldByName("qty").setValue(1); };
    ds.Append();
    // Values set in OnNewRecord count as defaults, so the new row is not Modified.
    EXPECT_FALSE(ds.Modified());  // defaults of a new row are no change
    EXPECT_EQ(ds.UpdateStatus(), RowStatus::Inserted);
    // Leaving an unmodified new row drops it: three rows and no change logged.
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.ChangeCount(), 0);

    ds.Append();
    ds.FieldByName("name").setValue("n4");
    EXPECT_TRUE(ds.Modified());
    // A modified new row is posted on leaving, which makes four rows.
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.UpdateStatus(), RowStatus::Inserted);

    ds.First();
    ds.Edit();
    EXPECT_FALSE(ds.Modified());
    ds.CheckBrowseMode();
    EXPECT_EQ(ds.UpdateStatus(), RowStatus::Unmodified);
    // Entering Edit without changing anything logs nothing; the one change is the inserted n4.
    EXPECT_EQ(ds.ChangeCount(), 1);
}

TEST(ClientDataSet, SortKeepsTheCurrentRowAndTheChangeLog) {
    ClientDataSet ds;
    ds.setData(threeRows());
    // Row 2 (n2) is put in Edit with its qty cleared but not posted.
    ds.setRecNo(2);
    ds.Edit();
    ds.FieldByName("qty").Clear();
    ds.SortBy("qty", false);  // posts first; nulls sort lowest
    QStringList names;
    for (int r = 0; r < ds.RecordCount(); ++r) names << ds.textAt(r, 1);
    // Descending order gives 30 (n3), then 10 (n1), then n2's null qty last.
    EXPECT_EQ(names, QStringList({"n3", "n1", "n2"}));
    EXPECT_EQ(ds.FieldByName("name").AsString(), "n2");
    // The current row follows n2 to its new third place; the posted clear is the one change, and
    // the sort itself logs none.
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.ChangeCount(), 1);
    // The field name is matched without regard to case, and ascending order puts n1 first.
    ds.SortBy("NAME", true);
    EXPECT_EQ(ds.textAt(0, 1), "n1");
    EXPECT_THROW(ds.SortBy("nope", true), std::invalid_argument);
}

TEST(ClientDataSet, RowsAreAnnouncedBeforeTheyComeAndGo) {
    ClientDataSet ds;
    ds.setData(threeRows());
    QStringList events;
    // Each event records the row index, counted from 0, and RecordCount at the moment the signal
    // fires.
    QObject::connect(&ds, &ClientDataSet::rowAboutToBeInserted, [&](int r) { events << QString("+?%1:%2").arg(r).arg(ds.RecordCount()); });
    QObject::connect(&ds, &ClientDataSet::rowInserted, [&](int r) { events << QString("+%1:%2").arg(r).arg(ds.RecordCount()); });
    QObject::connect(&ds, &ClientDataSet::rowAboutToBeRemoved, [&](int r) { events << QString("-?%1:%2").arg(r).arg(ds.RecordCount()); });
    QObject::connect(&ds, &ClientDataSet::rowRemoved, [&](int r) { events << QString("-%1:%2").arg(r).arg(ds.RecordCount()); });
    ds.Append();
    ds.Cancel();
    ds.First();
    ds.Delete();
    // The count changes between each pair: Append announces row 3 at count 3 and reports it at 4,
    // Cancel removes it going from 4 to 3, and deleting the first row goes from 3 to 2.
    EXPECT_EQ(events, QStringList({"+?3:3", "+3:4", "-?3:4", "-3:3", "-?0:3", "-0:2"}));
}

// A change over several rows refused at its third step leaves nothing of
// itself: values, rows added or deleted, the log, the current row, the row
// left in edit and what the undo steps put back outside the dataset.
TEST(ClientDataSet, AChangeGroupRefusedHalfwayPutsEveryFieldBack) {
    ClientDataSet ds;
    ds.setData(threeRows());
    ds.First();
    ds.Edit();
    // Before the group, row 1's qty is posted as 11 (one change), then row 2 is left in Edit with
    // name typed but not posted.
    ds.FieldByName("qty").setValue("11");
    ds.Post();
    ds.setRecNo(2);
    ds.Edit();
    ds.FieldByName("name").setValue("typed");
    double rate = 1;
    int rowsShown = 0;
    QObject::connect(&ds, &ClientDataSet::rowChanged, [&](int) { ++rowsShown; });
    try {
        ChangeGroup change(ds);
        // The undo step captures rate's value now, 1, and puts it back if the group is undone.
        change.alsoundo([&rate, was = rate] { rate = was; });
        rate = 8;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            ds.Edit();
            ds.FieldByName("qty").setValue(QVariant::fromValue(ds.FieldByName("qty").AsDecimal() * Decimal(8)));
            // Rows 1 and 2 are posted at eight times their qty, and row 3 is refused mid-edit, so
            // keep is never reached and the group unwinds on leaving its scope.
            if (ds.RecNo() == 3) throw std::invalid_argument("第3行 refused");
            ds.Post();
        }
        ds.Append();
        change.keep();
        ADD_FAILURE() << "not refused";
    } catch (const std::invalid_argument &) {
    }
    // Undoing restores the outside value, row 2 as the current row, its Edit state and its
    // unposted typed name, all as they were before the group began.
    EXPECT_EQ(rate, 1);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName("name").AsString(), "typed");
    EXPECT_GT(rowsShown, 0);  // views see the values come back
    ds.Post();
    QStringList held;
    for (ds.First(); !ds.Eof(); ds.Next()) held << ds.FieldByName("name").AsString() + " " + ds.FieldByName("qty").AsString();
    // The multiplied quantities are gone; row 2's name is posted now, which makes two changes
    // together with row 1's qty.
    EXPECT_EQ(held, QStringList({"n1 11", "typed 20", "n3 30"}));
    EXPECT_EQ(ds.ChangeCount(), 2);

    // Kept, the group's changes stand, rows added and deleted among them.
    {
        ChangeGroup change(ds);
        ds.First();
        ds.Delete();
        ds.Append();
        ds.FieldByName("fid").setValue(7);
        ds.Post();
        // Kept: n1 is deleted and fid 7 appended, leaving three rows with fid 7 current.
        change.keep();
    }
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("fid").AsInteger(), 7);
    // Undone, a group that added and deleted rows gives the rows and the log back.
    {
        ChangeGroup change(ds);
        ds.First();
        ds.Delete();
        ds.Delete();
        // Without keep, leaving the scope undoes two deletes and an Append still in Insert, which
        // brings back Browse on fid 7.
        ds.Append();
    }
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.state(), ClientDataSet::State::Browse);
    EXPECT_EQ(ds.FieldByName("fid").AsInteger(), 7);
    // CancelUpdates still returns to the loaded rows, so the undo left the kept group's delete and
    // insert in the log.
    ds.CancelUpdates();
    held.clear();
    for (ds.First(); !ds.Eof(); ds.Next()) held << ds.FieldByName("name").AsString() + " " + ds.FieldByName("qty").AsString();
    EXPECT_EQ(held, QStringList({"n1 10", "n2 20", "n3 30"}));
}
