/*
 * Runs one bill window's life without its widgets. billbuttons and billstatetext turn a BillState
 * into the enabled actions and its label, and BillDocument moves between those states as its
 * actions run. Every load goes through loaddatasets, which keeps the packets as read for later
 * deletes and then lets the derived bill attach its field rules. A number drawn from the pool sits
 * in code and fid beside the stored header's heldcode_ and heldfid_, and releasenew gives the
 * drawn one back whenever the bill is left, cancelled or refused. Saves, deletes and postings go
 * through the data module; an outcome other than done is handled by notwritten or notmoved, which
 * reload the stored bill where it differs from the window.
 */
#include "BillDocument.h"

#include "BillLineName.h"
#include "DM.h"
#include "DataProcess.h"
#include "Messages.h"
#include "StoredDecimal.h"
#include "frmconst.h"

#include <QFileInfo>
#include <stdexcept>

namespace {
// The given buttons are both the choices and the default source: with Yes among them Yes is the
// default, otherwise Ok, so say(kind, text, MbYes) shows a single Yes button that is also the
// default.
void say(MsgKind kind, const QString &text, int buttons = MbOk) {
    showMessage(kind, QString(), text, buttons, buttons & MbYes ? MbYes : MbOk);
}
const QString kNotSaved = QStringLiteral("慢点，票据没保存,保存不?");
const QString kDeleted = QStringLiteral("此票据已被删除");
QString movedtext(bool reverse) {
    return reverse ? QStringLiteral("此票据已在别处反记帐！") : QStringLiteral("此票据已在别处记帐！");
}
}

BillButtons billbuttons(BillState state, BillState prestate) {
    BillButtons b;
    switch (state) {
    case BillState::New:
        b.sbcancel = b.sbsave = b.btlistadd = b.btlistdel = true;
        break;
    case BillState::Edit:
        b.sbinsert = b.sbcancel = b.sbdelete = b.sbsave = b.btlistadd = b.btlistdel = true;
        break;
    case BillState::Cancelled:
        b.sbinsert = b.sbprior = b.sbnext = true;
        // prestate matters only here: after cancelling an edit the stored bill can be edited
        // again, while after cancelling a new bill there is no stored header to edit.
        b.sbedit = prestate != BillState::New;
        break;
    case BillState::Deleted:
        b.sbinsert = b.sbprior = b.sbnext = true;
        b.readonly = true;
        break;
    case BillState::Saved:
    case BillState::Unposted:
        b.sbinsert = b.sbedit = b.sbauditing = b.sbprior = b.sbnext = true;
        b.readonly = true;
        break;
    case BillState::Posted:
        b.sbinsert = b.sbauditing = b.sbprint = b.sbprior = b.sbnext = true;
        b.readonly = true;
        break;
    // Every flag keeps its default, so only sbexit is on.
    case BillState::None:
        break;
    }
    return b;
}

QString billstatetext(BillState state) {
    switch (state) {
    case BillState::New: return QStringLiteral("新建");
    case BillState::Edit: return QStringLiteral("修改");
    case BillState::Cancelled: return QStringLiteral("放弃");
    case BillState::Deleted: return QStringLiteral("删除");
    case BillState::Saved:
    // Saved follows a save and Unposted a load or a cancelled posting; they differ in nothing but
    // how they were reached.
    case BillState::Unposted: return QStringLiteral("保存");
    case BillState::Posted: return QStringLiteral("记帐");
    case BillState::None: break;
    }
    return QString();
}

QString billtemplatefile(const QString &name) {
    const QFileInfo plain(name);
    // A name with a directory part has a fileName different from itself, so "sub/a.fr3" gives
    // "a.fr3" ≠ name and is refused; "." and ".." are refused too, so the result stays a file
    // directly in vlmprt.
    if (name.isEmpty() || plain.fileName() != name || name == "." || name == "..") return QString();
    const QString file = GetAppSubDir("vlmprt") + name;
    // Only an existing regular file counts; a folder of that name gives an empty string.
    return QFileInfo(file).isFile() ? file : QString();
}

// For example 3 stays 3, while 0 or 6 become 2.
int billdots(int places) { return places >= 1 && places <= 4 ? places : 2; }

Decimal linefigure(const ClientDataSet &lines, const QString &figure, Decimal value) {
    // billlinename takes a zero-based row, so the one-based current record number is lowered by
    // one, matching the row that linefiguresrefusal passes.
    if (!StoredDecimal::holds(value))
        throw std::invalid_argument(
            StoredDecimal::refusal(billlinename(lines, lines.RecNo() - 1) + figure, value).toStdString());
    return value;
}

QString linefiguresrefusal(ClientDataSet &lines) {
    // Field names with the captions the refusal uses; built once, on the first call.
    static const QList<QPair<QString, QString>> figures{
        {"qty", "数量"},          {"rprice", "实价"},         {"expense", "费用"}, {"amount", "金额"},
        {"rsprice", "采购币种单价"}, {"rdprice", "采购币种复价"}, {"sprice", "单价"}, {"dprice", "复价"},
        {"tempqty", "制单时库存量"}, {"tempdprice", "制单时库存复价"}, {"tempamount", "制单时采购币种复价"}};
    // Rows in order and, within a row, figures in list order, so only the first figure that does
    // not fit is reported: row 0 fitting and row 1's sprice not fitting gives row 1 with the
    // caption 单价.
    for (int row = 0; row < lines.RecordCount(); ++row)
        for (const auto &[field, caption] : figures) {
            const int f = lines.fieldIndex(field);
            // A field this bill's lines lack or hold as a non-decimal is skipped, which lets one
            // list serve both receipt and issue lines.
            if (f < 0 || lines.fields()[f].type != FieldType::Decimal) continue;
            const Decimal value = decimalof(lines.valueAt(row, f));
            if (!StoredDecimal::holds(value)) return StoredDecimal::refusal(billlinename(lines, row) + caption, value);
        }
    return QString();
}

namespace {
// With an owner the dataset is left to it; without one, own takes it so it is freed with the
// document.
ClientDataSet *dataset(QObject *owner, std::unique_ptr<ClientDataSet> &own, const char *name) {
    auto *ds = new ClientDataSet(owner);
    ds->setObjectName(name);
    if (!owner) own.reset(ds);
    return ds;
}
}

BillDocument::BillDocument(TrmtDM &dm, QObject *owner)
    : cdsmaster(*dataset(owner, ownmaster_, "cdsmaster")), CDSdetail(*dataset(owner, owndetail_, "dsdetail")), dm_(dm) {
    // Each inserted line gets the bill id and mid 0, and a line posted with mid still 0 is
    // deleted, so lines with no material chosen never stay.
    CDSdetail.AfterInsert = [this](ClientDataSet &) { CDSdetailAfterInsert(); };
    CDSdetail.AfterPost = [this](ClientDataSet &) { CDSdetailAfterPost(); };
    cdsmaster.AfterInsert = [this](ClientDataSet &) { cdsmasterAfterInsert(); };
}

BillDocument::~BillDocument() = default;

void BillDocument::setbtnstate(BillState state) {
    // The old Fprestate is kept before both fields are overwritten, so buttons() in Cancelled can
    // still tell whether the state before was New; afterwards Fprestate equals FbtnState.
    buttonsprestate_ = Fprestate;
    FbtnState = state;
    Fprestate = state;
    if (stateChanged) stateChanged();
}

bool BillDocument::posted() const {
    // const_cast only to reach the dataset's non-const reads; an empty header counts as not
    // posted.
    auto &m = const_cast<ClientDataSet &>(cdsmaster);
    return !m.IsEmpty() && m.FieldByName("brecorded").AsBoolean();
}

QString BillDocument::lister() const {
    auto &m = const_cast<ClientDataSet &>(cdsmaster);
    return m.IsEmpty() ? QString() : m.FieldByName("lister").AsString();
}

QString BillDocument::assessor() const {
    auto &m = const_cast<ClientDataSet &>(cdsmaster);
    return m.IsEmpty() ? QString() : m.FieldByName("assessor").AsString();
}

void BillDocument::loaddatasets(const DataPacket &master, const DataPacket &detail) {
    readhead_ = master;
    readlines_ = detail;
    cdsmaster.setData(master);
    CDSdetail.setData(detail);
    bindfields();
}

void BillDocument::newbill() {
    // Nothing is given back here: acInsertExecute reaches this only after FormCloseQuery has
    // released a drawn number.
    fid = 0;
    code.clear();
    heldcode_.clear();
    heldfid_ = 0;
    loaddatasets(dm_.getemptybill(vmastertable, Fmkey), dm_.getemptybill(vdetailtable, Fdkey));
    setbtnstate(BillState::New);
    cdsmaster.Append();
    loadedAt = QDateTime::currentDateTime();
    Fprestate = BillState::New;
    // A second notice, after the header row is appended and loadedAt set.
    if (stateChanged) stateChanged();
}

void BillDocument::showbill(qlonglong id) {
    loaddatasets(dm_.getbillrows(vmastertable, Fmkey, Fmfkey, id), dm_.getbillrows(vdetailtable, Fdkey, fdfkey, id));
    BillID = id;
    const bool found = !cdsmaster.IsEmpty();
    // A bill not found leaves fid 0 and code empty, and the held copies match them, so releasenew
    // has nothing to give back.
    fid = found ? cdsmaster.FieldByName("bcodeid").AsInteger() : 0;
    code = found ? cdsmaster.FieldByName("bcode").AsString() : QString();
    heldcode_ = code;
    heldfid_ = fid;
    loadedAt = QDateTime::currentDateTime();
    // A Deleted prestate keeps the Deleted state and only notifies; callers wanting the state
    // recomputed from the reload set Fprestate to None first.
    if (Fprestate != BillState::Deleted) setbtnstate(posted() ? BillState::Posted : BillState::Unposted);
    else if (stateChanged) stateChanged();
}

bool BillDocument::choosebillcode(const QString &typecode, const QString &typeName) {
    if (!editing()) return false;
    // For example an issue bill with type code "01" draws from column "ex01"; picking the column
    // already held draws nothing.
    const QString column = (billtype ? "ex" : "im") + typecode;
    if (!code.isEmpty() && code.compare(column, Qt::CaseInsensitive) == 0) return false;
    // The slot, the month, the start number and the period of a new bill are
    // read from the account set in one step, never from what the login or
    // the type list once copied.
    const TrmtDM::BillNumber drawn = dm_.reservebillcode(column);
    // Slot 0 means nothing was drawn; the data module's reason is shown when it gave one.
    if (drawn.slot == 0) {
        say(MsgKind::Error, drawn.refusal.isEmpty() ? QStringLiteral("票据编号已用完，又无法增加新编号，请稍后再试！")
                                                    : drawn.refusal);
        return false;
    }
    if (cdsmaster.state() == ClientDataSet::State::Browse) cdsmaster.Edit();
    // Only a new bill takes the period the number was drawn in; an edited bill keeps its own.
    if (FbtnState == BillState::New) cdsmaster.FieldByName("pid").setValue(drawn.pid);
    // For example typeName "X", month 5, start 100 and slot 3 give "X 5-102".
    cdsmaster.FieldByName("billnum").setValue(typeName + " " + QString::number(drawn.month) + "-"
                                              + QString::number(drawn.start + drawn.slot - 1));
    // releasenew reads code and fid, so it must run before they take the new number: it gives back
    // only the earlier unstored one.
    releasenew();
    fid = drawn.slot;
    code = column;
    drawnpid_ = drawn.pid;
    return true;
}

void BillDocument::releasenew() {
    if (code.isEmpty()) return;
    if (code.compare(heldcode_, Qt::CaseInsensitive) == 0 && fid == heldfid_) return;
    // A slot not given back stays taken: a gap in the numbers, never a number
    // given twice. One drawn before a closing is not given back at all.
    (void)dm_.releasebillcode(code, fid, drawnpid_);
    code = heldcode_;
    fid = heldfid_;
}

void BillDocument::staleperiod() {
    say(MsgKind::Warning, dm_.lastError());
    // The number drawn goes back only while its period is still the current
    // one; the bill keeps its edits and the number it had, or none when new,
    // and a new bill takes the current period as the data module read it.
    releasenew();
    if (cdsmaster.state() == ClientDataSet::State::Browse) cdsmaster.Edit();
    if (FbtnState == BillState::New) cdsmaster.FieldByName("pid").setValue(curpid);
    // The bill number as read, or null when the read header had no row, as for a new bill.
    cdsmaster.FieldByName("billnum").setValue(readhead_.rowCount() ? readhead_.value(0, "billnum") : QVariant());
    cdsmaster.FieldByName("bcode").setValue(code);
    cdsmaster.FieldByName("bcodeid").setValue(fid);
    // The header is posted locally only; the next save writes it.
    cdsmaster.Post();
}

bool BillDocument::FormCloseQuery() {
    if (!editing()) return true;
    // Yes to the save question keeps the window open for saving; No drops the edits and gives back
    // a drawn number.
    if (showMessage(MsgKind::Warning, QString(), kNotSaved, MbYes | MbNo, MbYes) == MbYes) return false;
    releasenew();
    return true;
}

bool BillDocument::acInsertExecute() {
    if (!FormCloseQuery()) return false;
    newbill();
    return true;
}

void BillDocument::postedelsewhere(const QString &text) {
    say(MsgKind::Warning, text);
    releasenew();
    // None makes showbill set the state from the reloaded bill; an empty reload then means the
    // bill is gone.
    Fprestate = BillState::None;
    showbill(BillID);
    if (cdsmaster.IsEmpty()) setbtnstate(BillState::Deleted);
}

bool BillDocument::stillunposted(const QString &postedtext) {
    // The stored row's state now, not the flag loaded into the window.
    switch (dm_.getbillstate(fmastertable, BillID)) {
    case TrmtDM::BillRow::Posted:
        postedelsewhere(postedtext);
        return false;
    case TrmtDM::BillRow::Missing:
        postedelsewhere(QStringLiteral("此票据已在别处删除！"));
        return false;
    case TrmtDM::BillRow::Unposted:
        break;
    }
    return true;
}

void BillDocument::newheader(const QString &counter) {
    BillID = dm_.GetnewID(counter);
    cdsmaster.FieldByName("fid").setValue(BillID);
    // Today at midnight, with no time of day.
    cdsmaster.FieldByName("bdate").setValue(QDateTime(GetToday(), QTime(0, 0)));
    cdsmaster.FieldByName("lister").setValue(username);
    cdsmaster.FieldByName("brecorded").setValue(false);
    cdsmaster.FieldByName("pid").setValue(dm_.GetID("pid"));
    cdsmaster.FieldByName("breverse").setValue(false);
}

bool BillDocument::acEditExecute() {
    if (!stillunposted(QStringLiteral("此票据已在别处记帐，不能修改！"))) return false;
    // The state changes before Edit so Fprestate already holds Edit.
    setbtnstate(BillState::Edit);
    cdsmaster.Edit();
    return true;
}

void BillDocument::acCancelExecute() {
    // Setting the state first moves the New or Edit state into buttonsprestate_, which decides
    // whether 修改 is offered afterwards.
    setbtnstate(BillState::Cancelled);
    cdsmaster.CancelUpdates();
    CDSdetail.CancelUpdates();
    releasenew();
    cancelled();
}

TrmtDM::BillWrite BillDocument::deletebill() {
    // The packets as read let the data module delete only a bill that is still as this window
    // loaded it.
    return dm_.deletebill(fmastertable, fdetailtable, fdfkey, BillID, readhead_, readlines_);
}

void BillDocument::notwritten(TrmtDM::BillWrite written, bool deleting) {
    switch (written) {
    case TrmtDM::BillWrite::Done:
        return;
    case TrmtDM::BillWrite::Posted:
        postedelsewhere(deleting ? QStringLiteral("此票据已在别处记帐，不能删除！")
                                 : QStringLiteral("此票据已在别处记帐，不能保存！"));
        return;
    case TrmtDM::BillWrite::Missing:
        postedelsewhere(deleting ? QStringLiteral("此票据已在别处删除！") : QStringLiteral("此票据已在别处删除，不能保存！"));
        return;
    case TrmtDM::BillWrite::Changed:
        postedelsewhere(QStringLiteral("此票据已在别处修改！"));
        return;
    case TrmtDM::BillWrite::Lost:
        // The server may hold the write or not: the window shows what it holds.
        postedelsewhere(dm_.lastError());
        return;
    case TrmtDM::BillWrite::Stale:
        staleperiod();
        return;
    case TrmtDM::BillWrite::Failed: {
        // Nothing was stored; the window keeps its state and its edits.
        const QString why = dm_.lastError();
        const QString reason = why.isEmpty() ? QString() : "\n" + why;
        if (deleting) say(MsgKind::Confirmation, QStringLiteral("人品问题，删除失败!") + reason, MbYes);
        else say(MsgKind::Error, QStringLiteral("咋回事？保存失败！") + reason);
        return;
    }
    }
}

bool BillDocument::acDeleteExecute() {
    // Deleting is offered in the Edit state only, and a posted bill is never deleted.
    if (posted() || !buttons().sbdelete) return false;
    if (showMessage(MsgKind::Confirmation, QString(), QStringLiteral("真要删除此票据？之后没法恢复哟！"), MbYes | MbNo,
                    MbNo)
        != MbYes) {
        say(MsgKind::Warning, QStringLiteral("不被删除"), MbYes);
        return false;
    }
    if (!stillunposted(QStringLiteral("此票据已在别处记帐，不能删除！"))) return false;
    if (const TrmtDM::BillWrite deleted = deletebill(); deleted != TrmtDM::BillWrite::Done) {
        notwritten(deleted, true);
        return false;
    }
    // The stored slot went with the bill; a number chosen since goes back too.
    heldcode_.clear();
    heldfid_ = 0;
    releasenew();
    setbtnstate(BillState::Deleted);
    say(MsgKind::Confirmation, QStringLiteral("按你的意思给删了!"), MbYes);
    // Fprestate is Deleted here, so showbill keeps that state and only notifies.
    showbill(BillID);
    return true;
}

bool BillDocument::acSaveExecute() {
    if (!editing()) return false;
    if (!savecheck()) return false;
    // The header names the number the bill holds now, however it was edited.
    if (cdsmaster.FieldByName("bcodeid").AsInteger() != fid || cdsmaster.FieldByName("bcode").AsString() != code) {
        if (cdsmaster.state() == ClientDataSet::State::Browse) cdsmaster.Edit();
        cdsmaster.FieldByName("bcodeid").setValue(fid);
        cdsmaster.FieldByName("bcode").setValue(code);
    }
    // Open header and line edits are posted locally so Delta holds them; a line posted with mid 0
    // is deleted by the lines' post hook.
    if (cdsmaster.state() == ClientDataSet::State::Edit || cdsmaster.state() == ClientDataSet::State::Insert)
        cdsmaster.Post();
    if (CDSdetail.state() == ClientDataSet::State::Edit || CDSdetail.state() == ClientDataSet::State::Insert)
        CDSdetail.Post();
    // Every line is checked before anything is sent, so one figure out of range stops the whole
    // write.
    if (const QString refused = linefiguresrefusal(CDSdetail); !refused.isEmpty()) {
        say(MsgKind::Error, QStringLiteral("咋回事？保存失败！") + "\n" + refused);
        return false;
    }
    const TrmtDM::BillWrite saved =
        dm_.savebill(fmastertable, cdsmaster.Delta(), fdetailtable, CDSdetail.Delta(), BillID, fid, code);
    if (saved != TrmtDM::BillWrite::Done) {
        notwritten(saved, false);
        return false;
    }
    say(MsgKind::Information, QStringLiteral("哈哈，保存成功！"));
    showbill(BillID);
    // An unchanged bill that another workstation posted meanwhile shows as posted.
    if (!posted()) setbtnstate(BillState::Saved);
    return true;
}

void BillDocument::notmoved(bool reverse) {
    // The server may have stored the posting or not: the window shows what it holds.
    if (dm_.writelost()) {
        postedelsewhere(dm_.lastError());
        return;
    }
    const TrmtDM::BillRow stored = dm_.getbillstate(fmastertable, BillID);
    if (stored == TrmtDM::BillRow::Missing) {
        postedelsewhere(kDeleted);
        return;
    }
    // Moved by another workstation since the window's read.
    if ((stored == TrmtDM::BillRow::Posted) != reverse) {
        postedelsewhere(movedtext(reverse));
        return;
    }
    // Changed elsewhere since the read: the data module has said so, and the
    // window shows the bill as stored.
    if (dm_.lastError() == QStringLiteral("此票据已在别处修改！")) {
        Fprestate = BillState::None;
        showbill(BillID);
        return;
    }
    // Nothing was stored; the data module has said why where it knew.
    say(MsgKind::Error, reverse ? QStringLiteral("数据反记帐失败！") : QStringLiteral("数据记帐失败！"));
}

bool BillDocument::acAuditingExecute() {
    if (!buttons().sbauditing) return false;
    // Taken from the state before the reload: in Posted the action cancels the posting, in every
    // other state it posts.
    const bool reverse = FbtnState == BillState::Posted;
    // The lines posted are the stored ones, whatever another workstation saved since.
    Fprestate = BillState::None;
    showbill(BillID);
    if (cdsmaster.IsEmpty()) {
        setbtnstate(BillState::Deleted);
        say(MsgKind::Warning, kDeleted);
        return false;
    }
    // The reloaded flag differs from what the window showed, so the bill was posted or cancelled
    // elsewhere.
    if (posted() != reverse) {
        say(MsgKind::Warning, movedtext(reverse));
        return false;
    }
    if (!(reverse ? billreverse() : billrecord())) {
        notmoved(reverse);
        return false;
    }
    say(MsgKind::Information, reverse ? QStringLiteral("数据反记帐成功！") : QStringLiteral("数据记帐成功！"));
    showbill(BillID);
    setbtnstate(reverse ? BillState::Unposted : BillState::Posted);
    return true;
}

void BillDocument::btlistdelClick() {
    // Removes the current line only when the lines are open and hold one.
    if (CDSdetail.Active() && !CDSdetail.IsEmpty()) CDSdetail.Delete();
}

void BillDocument::CDSdetailAfterInsert() {
    CDSdetail.FieldByName(fdfkey).setValue(BillID);
    CDSdetail.FieldByName("mid").setValue(0);
}

void BillDocument::CDSdetailAfterPost() {
    // A line with no material chosen (mid 0) is removed as soon as it is posted.
    if (CDSdetail.FieldByName("mid").AsInteger() == 0) CDSdetail.Delete();
}
