#pragma once
#include "DetailChooser.h"
#include "Decimal.h"

// The issue chooser: the stock of a category subtree priced by its valuation
// mode; a moving-average position becomes a line at once, the other modes
// open the material's price lots, which are picked and kept up here.
class StockChooser : public DetailChooser {
public:
    explicit StockChooser(TrmtDM &dm);

    Decimal Fcost;      // amount of the current stock row
    qlonglong mid = 0;  // material whose lots are shown
    ClientDataSet ClientDataSet1;  // the stock rows
    bool lotview = false;
    bool upenabled = false;  // "上层"
    int stockmodal = -1;     // valuation mode of the stock read; none before a category
    // The header of the lot view: name, type, unit and remark of the material.
    QString DBEdit1, DBEdit2, DBEdit3, DBEdit4;

    ClientDataSet &gridrows() override { return lotview ? cdsbaseinfo : ClientDataSet1; }
    void treeview1Change(const ChooserCategory &category) override;
    // A stock row chosen; true when a line was appended.
    bool DBGridEh1DblClick() override;
    // A lot chosen; true when a line was appended.
    bool DBGridEh2DblClick();
    // "选择": the row of the view shown; the chooser stays open.
    bool Button2Click() override;
    // "上层": back to the stock.
    void Button3Click();
    bool acSaveExecute() override;
    void acRefrshExecute() override;
    void acQueryExecute(const QString &typed) override;
    // The sum of the lots' amounts.
    Decimal lotsum();

protected:
    DataPacket readrows(const ChooserFilter &filter) override;
    bool incomplete(ClientDataSet &row) override;
    bool untouched(ClientDataSet &row) override;
    QString refusal() const override;
    void afterinsert(ClientDataSet &row) override;

private:
    void showlots(bool on);
    void readlots();
    void readstock(const ChooserFilter &filter);
};

// The rules of the lot dialogs.
namespace LotEntry {
// Shown: a new lot is dated today; a lot being changed keeps its date.
void shown(ClientDataSet &lot);
// The amount from quantity and unit price, rounded to the amount decimals.
void recomputeamount(ClientDataSet &lot);
// The source picked; a cancelled pick changes nothing.
void takesource(ClientDataSet &lot, bool picked);
}
