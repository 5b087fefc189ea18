/*
 * Checks the cell dialog's placeholder lists and designer text as plain functions, then drives a
 * shown TfrmCellproperty on a 3 by 3 table. The dialog part checks three things: how the type
 * buttons lock the text box and switch the picker, how a picked entry fills the text box, and what
 * 确定 does when no single cell is selected.
 */
#include "BillFieldName.h"
#include "CellProperties.h"
#include "Cellproperty.h"
#include "DesignerTest.h"
#include "RadioGroup.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QListWidget>
#include <QToolButton>

TEST(CellPropertiesTest, EveryPickedPlaceholderNamesAColumnOfItsBillAndPart) {
    const struct {
        // Each row gives a bill type, a part (Fmord), a cell type and the expected size of the
        // picker list.
        int billtype, Fmord, type, count;
    } lists[] = {{0, 0, 1, 9}, {0, 1, 1, 10}, {1, 0, 1, 8}, {1, 1, 1, 10},
                 {0, 0, 4, 4}, {0, 1, 5, 4},  {1, 0, 4, 2}, {1, 1, 5, 2}};
    for (const auto &l : lists) {
        const QStringList items = CellProperties::pickerItems(l.billtype, l.Fmord, l.type);
        EXPECT_EQ(items.size(), l.count) << l.billtype << l.Fmord << l.type;
        // Types 4 and 5 are looked up in part 1, so (0, 0, 4) is checked against body columns even
        // though its Fmord is 0.
        const int part = l.type == 1 ? l.Fmord : 1;  // totals sum body columns
        for (const QString &item : items)
            EXPECT_FALSE(GetBillFieldName(item, l.billtype, part).isEmpty()) << item.toStdString();
    }
    EXPECT_EQ(CellProperties::pickerItems(1, 0, 4), (QStringList{"#数量", "#复价"}));
    EXPECT_TRUE(CellProperties::pickerItems(1, 1, 1).contains("#采购复价"));
    // A bill type outside 0 and 1, fixed text (type 0) and page numbers (type 2) give no list.
    EXPECT_TRUE(CellProperties::pickerItems(2, 0, 1).isEmpty());
    EXPECT_TRUE(CellProperties::pickerItems(0, 0, 2).isEmpty());
    EXPECT_TRUE(CellProperties::pickerItems(0, 0, 0).isEmpty());
}

TEST(CellPropertiesTest, PageNumberAndDateCellsReadAsPatterns) {
    // Types 2 and 3 show their pattern whatever text was stored, while a total (type 4) shows its
    // own text.
    EXPECT_EQ((CellProperties{"typed", 2}.designerText()), "共XX页 第XX页");
    EXPECT_EQ((CellProperties{"typed", 3}.designerText()), "XX年X月X日");
    EXPECT_EQ((CellProperties{"#数量", 4}.designerText()), "#数量");
}

TEST_F(DesignerTest, TheTypeGroupSwitchesTheTextBoxAndThePicker) {
    newTable(grid(), 3, 3);
    TfrmCellproperty dialog(&designer);
    dialog.show();
    EXPECT_FALSE(dialog.SpeedButton1->isEnabled());
    const struct {
        int type;
        bool readOnly, picker;
    } cases[] = {{1, true, true}, {0, false, false}, {4, true, true}, {2, true, true}};
    for (const auto &c : cases) {
        dialog.varraygroup->button(c.type)->click();
        EXPECT_EQ(dialog.Edit1->isReadOnly(), c.readOnly) << c.type;
        EXPECT_EQ(dialog.SpeedButton1->isEnabled(), c.picker) << c.type;
    }
    // For page numbers the picker turns itself off and shows no list.
    dialog.SpeedButton1->click();
    EXPECT_FALSE(dialog.SpeedButton1->isEnabled());
    EXPECT_FALSE(dialog.ListBox1->isVisible());

    // A picked placeholder goes to the text box and the list hides.
    dialog.varraygroup->button(4)->click();
    dialog.SpeedButton1->click();
    ASSERT_TRUE(dialog.ListBox1->isVisible());
    EXPECT_EQ(dialog.ListBox1->pos(), QPoint(107, 35));
    // With type 4 on this table the third entry is "#合计"; the click is sent as the list's
    // itemClicked signal.
    dialog.ListBox1->itemClicked(dialog.ListBox1->item(2));
    EXPECT_EQ(dialog.Edit1->text(), "#合计");
    EXPECT_FALSE(dialog.ListBox1->isVisible());

    // 确定 without exactly one selected cell sets nothing and says so.
    grid().RemoveAllSelectedCell();
    dialog.Button2->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "没有进行设置");
    // The dialog still closes as accepted, so its result does not show that nothing was set; cell
    // 0,0 stays empty.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(cell(grid(), 0, 0)->CellText().isEmpty());
}
