#pragma once
#include "DetailChooser.h"

// The receipt material chooser: the materials filed under a category, picked
// as bill lines with their names only, and added or changed under a leaf.
class MaterialChooser : public DetailChooser {
public:
    explicit MaterialChooser(TrmtDM &dm);

    void treeview1Change(const ChooserCategory &category) override;
    bool acSaveExecute() override;
    bool DBGridEh1DblClick() override;
    // "选择": picks and stays open.
    bool Button2Click() override;
    void Button1Click() override;

protected:
    DataPacket readrows(const ChooserFilter &filter) override;
    bool incomplete(ClientDataSet &row) override;
    bool untouched(ClientDataSet &row) override;
    QString refusal() const override;
    bool deletable() override;
    void afterinsert(ClientDataSet &row) override;

private:
    // The current material was added here and not saved yet.
    bool unsaved();
};
