#pragma once
#include "BillDocument.h"

#include <map>

// A receipt bill: materials coming into the store from a source, priced as
// typed by the receipt bill style, the material's category and, in the
// multi-currency style, the rates of the purchase and balance currencies.
class ReceiptBill : public BillDocument {
public:
    explicit ReceiptBill(TrmtDM &dm, QObject *owner = nullptr);

    int style() const;  // imbilltype, 1 to 3

    double defaultbalance = 0;  // rate of the balance currency (style 3)
    double curbalance = 0;      // rate of the bill's purchase currency; 0 until one is chosen
    ClientDataSet cdsemply;     // handlers
    ClientDataSet cdscurrency;  // currencies (style 3)

    // Reads the lookup lists and, in style 3, the balance rate; warns when
    // there is no balance currency.
    void FormShow();
    // The header's purchase currency changed: takes its rate and prices every line again.
    void cdscurrencyfidChange();
    // The source picked for the header (states 1 and 2 only).
    void setsource(qlonglong cfid, const QString &name, const QString &cfcode);
    // The chooser 添加材料清单 opens, by its class name; empty when refused.
    QString modifyform();

protected:
    bool savecheck() override;
    void cdsmasterAfterInsert() override;
    bool billrecord() override;
    bool billreverse() override;
    void bindfields() override;
    // The rate follows the currency the header holds again.
    void cancelled() override;

private:
    struct Category {
        int pricemodal = 0;
        Decimal adminrate, planprice;
        bool planned = false;  // a planned price is set
    };
    const Category &category(qlonglong mid);
    void CDSdetailqtyChange();
    void CDSdetailrpriceChange();
    void CDSdetailspriceChange();
    void CDSdetailmidChange();
    void takecurrencyrate();

    std::map<qlonglong, Category> categories_;
};
