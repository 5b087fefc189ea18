#pragma once
#include "ClientDataSet.h"
#include "DM.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

// What the toolbar and line buttons of a bill window allow in a state, and
// whether the datasets take edits.
struct BillButtons {
    bool sbinsert = false, sbedit = false, sbcancel = false, sbdelete = false, sbsave = false, sbauditing = false,
         sbprint = false, sbprior = false, sbnext = false, sbexit = true, btlistadd = false, btlistdel = false;
    bool readonly = false;
};

// The states of a bill window; None before the first bill.
enum class BillState { None = 0, New = 1, Edit = 2, Cancelled = 4, Deleted = 5, Saved = 6, Posted = 7, Unposted = 8 };

// The enabled buttons of a state; after Cancelled 修改 depends on the state before it.
BillButtons billbuttons(BillState state, BillState prestate);
QString billstatetext(BillState state);

// The print template of a bill: a plain file name in the program's vlmprt
// folder; empty when the name is no plain file name or there is no such file.
QString billtemplatefile(const QString &name);

// Price decimals as the bills use them: 1 to 4, anything else taken as 2.
int billdots(int places);

// A figure the current bill line computes (an amount, a price), when the
// columns hold it; otherwise throws std::invalid_argument naming the line,
// its material and the figure, so that the entry that led to it is refused
// and the line keeps what it held.
Decimal linefigure(const ClientDataSet &lines, const QString &figure, Decimal value);
// The first line figure that the columns cannot hold, told as the clerk reads
// it ("第2行“钢筋”的复价 …"); empty when every figure fits.
QString linefiguresrefusal(ClientDataSet &lines);

// The bill on screen without its widgets: header and lines in two datasets,
// the window state, the number reserved from the pool, and saving, cancelling,
// deleting, posting and cancelling the posting through the data module. The
// receipt and issue bills derive from it.
class BillDocument {
public:
    // The header and line datasets are children of the owner when one is
    // given (a window, where the choosers find the lines as "dsdetail").
    BillDocument(TrmtDM &dm, QObject *owner);
    virtual ~BillDocument();

    // Tables, views and key columns of the bill.
    QString fmastertable, fdetailtable, vmastertable, vdetailtable;
    QString Fmkey = "fid", Fdkey = "fid", Fmfkey = "fid", fdfkey;
    bool billtype = false;  // false receipt, true issue

private:
    std::unique_ptr<ClientDataSet> ownmaster_, owndetail_;  // without an owner

public:
    ClientDataSet &cdsmaster;
    ClientDataSet &CDSdetail;

    qlonglong BillID = 0;
    QString code;       // pool column of the number this bill holds; empty when none
    qlonglong fid = 0;  // its slot
    BillState FbtnState = BillState::None;
    BillState Fprestate = BillState::None;
    QDateTime loadedAt;  // when the bill was started or loaded

    // Called after every change of state, so the window shows it.
    std::function<void()> stateChanged;

    void newbill();
    void showbill(qlonglong id);
    void setbtnstate(BillState state);
    // States 1 and 2, in which the bill takes edits.
    bool editing() const { return FbtnState == BillState::New || FbtnState == BillState::Edit; }
    BillButtons buttons() const { return billbuttons(FbtnState, buttonsprestate_); }
    bool posted() const;  // the header's flag as loaded
    QString lister() const;
    QString assessor() const;

    // The number of the picked bill type; only in states 1 and 2. False when
    // nothing changed.
    bool choosebillcode(const QString &typecode, const QString &typeName);

    // 新增: a bill being edited is asked about as closing is; false when it stays.
    bool acInsertExecute();
    bool acEditExecute();
    void acCancelExecute();
    bool acDeleteExecute();
    bool acSaveExecute();
    // 记帐 in every state but 7, 反记帐 in state 7.
    bool acAuditingExecute();
    // False when the window stays open.
    bool FormCloseQuery();
    virtual void btlistdelClick();

protected:
    // The derived bill's checks before saving; false when it refused (and said why).
    virtual bool savecheck() = 0;
    virtual void cdsmasterAfterInsert() = 0;
    virtual bool billrecord() = 0;
    virtual bool billreverse() = 0;
    // Deletes the bill as it was loaded.
    virtual TrmtDM::BillWrite deletebill();
    // Fills a new header: its id from the counter, today, the lister, the
    // current period, not posted, no reversal.
    void newheader(const QString &counter);
    // Called after each load of the datasets, to attach the field rules.
    virtual void bindfields() {}
    // Called after 放弃 put the header and lines back as loaded.
    virtual void cancelled() {}

    TrmtDM &dm_;

private:
    void loaddatasets(const DataPacket &master, const DataPacket &detail);
    void postedelsewhere(const QString &text);
    // True when the stored bill is still unposted; otherwise says so and reloads it.
    bool stillunposted(const QString &postedtext);
    // Gives back the number this bill holds unless it is the stored header's.
    void releasenew();
    // A save refused because a closing elsewhere voided the number chosen:
    // says so and drops that number, keeping the edits for another number
    // and another save.
    void staleperiod();
    void CDSdetailAfterInsert();
    void CDSdetailAfterPost();

    // Tells why a posting or its cancel did not end done and, where the stored
    // bill is not what the window holds, shows the stored bill again.
    void notmoved(bool reverse);
    // Tells why a save or delete did not end done and, where the stored bill
    // is not what the window holds, shows the stored bill again.
    void notwritten(TrmtDM::BillWrite written, bool deleting);
    // The header and lines as loaded: a delete removes only what is still so.
    DataPacket readhead_, readlines_;
    QString heldcode_;     // the stored header's pool column and slot
    qlonglong heldfid_ = 0;
    qlonglong drawnpid_ = 0;  // the period the number not yet stored was drawn in
    BillState buttonsprestate_ = BillState::None;
};
