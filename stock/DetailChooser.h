#pragma once
#include "ChooserFilter.h"
#include "ClientDataSet.h"

#include <QString>
#include <array>
#include <functional>
#include <stdexcept>

class TrmtDM;

// The values of a category that a chooser takes over when it is selected.
struct ChooserCategory {
    qlonglong fid = 0;
    QString code;
    bool bparent = false;
    QString prtname;
    int pricemodal = 0;
    int breedtype = 0;
    int adminrate = 0;
};

// A row of the chooser's own table that may not be posted as it stands.
class RowRefused : public std::runtime_error {
public:
    RowRefused() : std::runtime_error("row refused") {}
};

// What a material chooser computes, without its window: the category taken
// over, the rows it lists, the toolbar state, the upkeep of its own table
// (cdsbaseinfo) and the lines it appends to the bill's line dataset.
class DetailChooser {
public:
    enum Action { acInsert, acEdit, acCancel, acDelete, acSave, acRefrsh, acQuery, acExit, ActionCount };

    explicit DetailChooser(TrmtDM &dm);
    virtual ~DetailChooser();
    DetailChooser(const DetailChooser &) = delete;
    DetailChooser &operator=(const DetailChooser &) = delete;

    int Fbreedtype = 0;
    int Fpricemodal = 0;
    qlonglong Fbfid = 0;
    QString Fprtname;
    QString Fcode;
    QString Finputstr;
    bool fbparent = false;
    int Fprestate = 0;
    int FbtnState = 0;
    int Fadminrate = 0;
    QString MainTable;
    QString KeyField;

    // The chooser's own rows; the bill's lines, which receive the chosen rows.
    ClientDataSet cdsbaseinfo;
    ClientDataSet *lines = nullptr;

    // Toolbar.
    void setbtnstate(int state);
    bool enabled(Action action) const { return enabled_[action] && !offforgood_[action]; }
    void setenabled(Action action, bool on) { enabled_[action] = on; }
    // An action that stays inert whatever the state.
    void disableforgood(Action action) { offforgood_[action] = true; }

    // A category was selected (no rows are read in the base).
    virtual void treeview1Change(const ChooserCategory &category);
    bool categorychosen() const { return categorychosen_; }

    // The rows the grid shows, and whether there are any.
    virtual ClientDataSet &gridrows() { return cdsbaseinfo; }
    bool hasrows() { return gridrows().Active() && !gridrows().IsEmpty(); }

    // The current row appended as a bill line; false when nothing was appended.
    virtual bool DBGridEh1DblClick();
    // "确定": the line when there are rows; true when the chooser closes.
    virtual bool Button2Click();
    // "取消": the bill line being added goes.
    virtual void Button1Click();

    // Toolbar actions. The dialog ones give true when the edit dialog opens.
    bool acInsertExecute();
    void insertdialogclosed();
    bool acEditExecute();
    void editdialogclosed(bool returnedNo);
    void acCancelExecute();
    void acDeleteExecute();
    // 保存: true when the changes were written.
    virtual bool acSaveExecute();
    // 寻找 with the text typed.
    virtual void acQueryExecute(const QString &typed);
    virtual void acRefrshExecute();

    // The edit dialog's "确定" and "返回": true when the dialog closes.
    bool dialogok();
    bool dialogreturn();

    // Posts the chooser's open row; false when the row checks refuse it.
    bool postrow();

protected:
    TrmtDM &dm;

    // Reads rows into a dataset; a failed read shows the error and keeps the rows.
    bool load(ClientDataSet &into, const std::function<DataPacket()> &read);
    // The rows of the chooser for a filter; the base reads nothing.
    virtual DataPacket readrows(const ChooserFilter &filter);
    ChooserFilter scoped(ChooserFilter::Scope scope, const QString &name = {}) const;

    // Appends a bill line for the current row with the material and its names;
    // a pending line is posted first.
    void beginline(ClientDataSet &row);
    void beginline(qlonglong mid, const QString &mname, const QString &mtype, const QString &munit);
    void setline(const QString &field, const QVariant &value);

    // Row checks of the chooser's own table: a row that is incomplete is dropped
    // when it is new and untouched, and refused with the message otherwise.
    virtual bool incomplete(ClientDataSet &) { return false; }
    virtual bool untouched(ClientDataSet &) { return false; }
    virtual QString refusal() const { return {}; }
    // A row may be deleted (the base asks nothing more).
    virtual bool deletable() { return true; }
    // Values of a new row.
    virtual void afterinsert(ClientDataSet &row);

private:
    std::array<bool, ActionCount> enabled_{};
    std::array<bool, ActionCount> offforgood_{};
    bool categorychosen_ = false;
    bool dropping_ = false;
};

// True when no field of the list holds a value other than the empty text.
bool blankfields(ClientDataSet &row, const QStringList &fields);
