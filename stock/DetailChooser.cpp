/*
 * Handles a chooser of materials by category without its widgets. A category picked in the tree
 * scopes both the grid queries and the new rows, and cdsbaseinfo holds the editable rows, whose
 * hooks fill in the category, refuse incomplete rows and drop untouched new ones. The actions move
 * through numbered states laid out in kStates, and saving applies the rows' delta through the data
 * module. beginline copies a chosen grid row onto the lines dataset as a new line.
 */
#include "DetailChooser.h"

#include "DM.h"
#include "DbError.h"
#include "Messages.h"

namespace {
// Enabled (1), disabled (0) or unchanged (-1) per action, and the state kept as Fprestate.
struct StateRow {
    int state;
    std::array<int, DetailChooser::ActionCount> actions;
    int prestate;
};

// Example: state 3 enables actions 0, 1, 3 and 7, disables 2, 4 and 5, leaves action 6 as it was
// and keeps 3 as Fprestate; only state 10 keeps a prestate other than itself.
const StateRow kStates[] = {
    {10, {0, 0, 0, 0, 0, 1, 1, -1}, 1}, {1, {0, 1, 1, 1, 1, 0, -1, -1}, 1}, {2, {1, 1, 1, 1, 1, 0, -1, -1}, 2},
    {3, {1, 1, 0, 1, 0, 0, -1, 1}, 3},  {4, {1, 1, 0, 1, 0, 0, -1, 1}, 4},  {5, {1, 1, 1, 1, 1, 0, -1, -1}, 5},
    {6, {1, 1, 0, 1, 0, 1, -1, -1}, 6}, {9, {1, 1, 0, 1, 0, 0, -1, 1}, 9},
};

bool open(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

void plain(const QString &text) { showMessage(MsgKind::Plain, QString(), text); }
}

// True when each named field is either absent or blank after trimming, so "  " counts as blank.
bool blankfields(ClientDataSet &row, const QStringList &fields) {
    for (const QString &f : fields) {
        bool found = false;
        const Field field = row.FindField(f, &found);
        if (found && !field.AsString().trimmed().isEmpty()) return false;
    }
    return true;
}

DetailChooser::DetailChooser(TrmtDM &dm) : dm(dm) {
    enabled_.fill(true);
    cdsbaseinfo.AfterInsert = [this](ClientDataSet &ds) { afterinsert(ds); };
    // An incomplete new row left untouched is let through and then deleted in AfterPost; any other
    // incomplete row is told why and its post aborted by RowRefused, which postrow catches.
    cdsbaseinfo.BeforePost = [this](ClientDataSet &ds) {
        if (!incomplete(ds)) return;
        if (ds.state() == ClientDataSet::State::Insert && untouched(ds)) {
            dropping_ = true;
            return;
        }
        plain(refusal());
        throw RowRefused();
    };
    cdsbaseinfo.AfterPost = [this](ClientDataSet &ds) {
        if (!dropping_) return;
        dropping_ = false;
        ds.Delete();
    };
}

DetailChooser::~DetailChooser() = default;

void DetailChooser::setbtnstate(int state) {
    FbtnState = state;
    for (const StateRow &row : kStates) {
        if (row.state != state) continue;
        for (int i = 0; i < ActionCount; ++i)
            if (row.actions[i] >= 0) enabled_[i] = row.actions[i] == 1;
        Fprestate = row.prestate;
        return;
    }
}

void DetailChooser::treeview1Change(const ChooserCategory &category) {
    Fbfid = category.fid;
    Fcode = category.code;
    fbparent = category.bparent;
    Fprtname = category.prtname;
    Fpricemodal = category.pricemodal;
    Fbreedtype = category.breedtype;
    Fadminrate = category.adminrate;
    categorychosen_ = true;
}

bool DetailChooser::load(ClientDataSet &into, const std::function<DataPacket()> &read) {
    try {
        // When the read throws, setData is never reached and the dataset keeps its old rows.
        into.setData(read());
        return true;
    } catch (const DbError &e) {
        showMessage(MsgKind::Error, QString(), e.message());
        return false;
    }
}

// The base reads nothing and returns an empty packet.
DataPacket DetailChooser::readrows(const ChooserFilter &) { return {}; }

ChooserFilter DetailChooser::scoped(ChooserFilter::Scope scope, const QString &name) const {
    ChooserFilter f;
    f.scope = scope;
    f.bid = Fbfid;
    f.code = Fcode;
    f.name = name;
    return f;
}

void DetailChooser::setline(const QString &field, const QVariant &value) { lines->FieldByName(field).setValue(value); }

void DetailChooser::beginline(qlonglong mid, const QString &mname, const QString &mtype, const QString &munit) {
    // An open line is posted first, running the lines' post hooks, before a new one is appended.
    if (open(*lines)) lines->Post();
    lines->Append();
    setline("mid", mid);
    setline("mname", mname);
    setline("mtype", mtype);
    setline("munit", munit);
}

void DetailChooser::beginline(ClientDataSet &row) {
    if (row.IsEmpty()) {
        // An empty grid still opens a line, with mid 0; a lines dataset like the bill's, which
        // deletes mid-0 lines on post, removes it again.
        beginline(0, QString(), QString(), QString());
        return;
    }
    beginline(row.FieldByName("fid").AsInteger(), row.FieldByName("mname").AsString(),
              row.FieldByName("mtype").AsString(), row.FieldByName("munit").AsString());
}

bool DetailChooser::DBGridEh1DblClick() {
    if (!lines) return false;
    beginline(gridrows());
    return true;
}

bool DetailChooser::Button2Click() {
    if (hasrows()) DBGridEh1DblClick();
    return true;
}

void DetailChooser::Button1Click() {
    if (lines && open(*lines)) lines->Cancel();
}

void DetailChooser::afterinsert(ClientDataSet &row) {
    row.FieldByName("bid").setValue(Fbfid);
    row.FieldByName("code").setValue(Fcode);
}

bool DetailChooser::postrow() {
    if (!open(cdsbaseinfo)) return true;
    try {
        cdsbaseinfo.Post();
        return true;
    } catch (const RowRefused &) {
        return false;
    }
}

bool DetailChooser::acInsertExecute() {
    if (fbparent) {
        plain("只能选择子节点才能新增材料清单！");
        return false;
    }
    // categorychosen_ is set only by treeview1Change.
    if (!categorychosen_ || !cdsbaseinfo.Active()) {
        plain("先选择材料分类项！");
        return false;
    }
    // A pending row that is refused blocks the new one.
    if (!postrow()) return false;
    cdsbaseinfo.Append();
    return true;
}

void DetailChooser::insertdialogclosed() {
    // A row left open (the dialog closed by its close box) is not kept.
    if (open(cdsbaseinfo)) cdsbaseinfo.Cancel();
    if (!cdsbaseinfo.IsEmpty()) setbtnstate(1);
}

bool DetailChooser::acEditExecute() {
    if (!cdsbaseinfo.Active() || cdsbaseinfo.IsEmpty()) return false;
    cdsbaseinfo.Edit();
    return true;
}

void DetailChooser::editdialogclosed(bool returnedNo) {
    if (open(cdsbaseinfo)) cdsbaseinfo.Cancel();
    // A dialog closed with No leaves the state as it was.
    if (!returnedNo) setbtnstate(2);
}

void DetailChooser::acCancelExecute() {
    if (!cdsbaseinfo.Active()) return;
    if (open(cdsbaseinfo)) cdsbaseinfo.Cancel();
    cdsbaseinfo.CancelUpdates();
    setbtnstate(4);
}

void DetailChooser::acDeleteExecute() {
    if (!cdsbaseinfo.Active() || cdsbaseinfo.IsEmpty() || !deletable()) return;
    if (showMessage(MsgKind::Warning, QString(), "别急，删除它若以前对操作过的票据咋办，真要删除?", MbYes | MbNo, MbNo)
        != MbYes)
        return;
    cdsbaseinfo.Delete();
    setbtnstate(5);
}

bool DetailChooser::acSaveExecute() {
    if (!cdsbaseinfo.Active() || cdsbaseinfo.ChangeCount() == 0) {
        showMessage(MsgKind::Error, QString(), "你数据压根就没修改！");
        return false;
    }
    bool saved = false;
    try {
        saved = dm.ApplyUpdateDelta(cdsbaseinfo.Delta(), MainTable, KeyField);
    } catch (const DbError &) {
        saved = false;
    }
    // Checked in order: a rule's refusal, then a change elsewhere (the rows are reread, dropping
    // the pending edits), then a plain failure.
    if (!saved && !dm.saverefusal().isEmpty()) {
        // A rule the save broke, decided inside it: nothing was written and the changes stay pending.
        showMessage(MsgKind::Warning, QString(), dm.saverefusal());
        return false;
    }
    if (!saved && dm.changedelsewhere()) {
        showMessage(MsgKind::Warning, QString(), "此记录已在别处修改！");
        acRefrshExecute();
        return false;
    }
    if (!saved) {
        showMessage(MsgKind::Error, QString(), "唉，保存失败！");
        return false;
    }
    // Merging clears the change log, so the saved rows no longer count as pending.
    cdsbaseinfo.MergeChangeLog();
    showMessage(MsgKind::Information, QString(), "保存成功啊！");
    setbtnstate(6);
    return true;
}

void DetailChooser::acQueryExecute(const QString &typed) {
    Finputstr = typed;
    // Empty text is remembered for the refresh but queries nothing.
    if (typed.isEmpty()) return;
    load(gridrows(), [&] { return readrows(scoped(ChooserFilter::Scope::Subtree, typed)); });
}

void DetailChooser::acRefrshExecute() {
    // Rereads the chosen category with the last typed text.
    load(gridrows(), [&] { return readrows(scoped(ChooserFilter::Scope::Category, Finputstr)); });
    setbtnstate(9);
}

bool DetailChooser::dialogok() {
    // In an insert, OK posts the row and opens the next one, returning false so the dialog stays
    // for another row; in an edit it reports whether the post was accepted.
    if (cdsbaseinfo.state() == ClientDataSet::State::Insert) {
        if (!postrow()) return false;
        cdsbaseinfo.Append();
        return false;
    }
    return postrow();
}

bool DetailChooser::dialogreturn() {
    // 返回 always leaves. An incomplete new row is dropped, as the row check
    // after a post removes it; an existing row made incomplete keeps what it
    // held (a material or lot in use is never deleted by leaving a dialog).
    if (open(cdsbaseinfo) && incomplete(cdsbaseinfo)) {
        cdsbaseinfo.Cancel();
        return true;
    }
    return postrow();
}
