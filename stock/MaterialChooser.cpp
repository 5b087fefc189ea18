/*
 * Specializes DetailChooser for the materials of mtrlist, keyed by fid. Selecting a category loads
 * the materials filed under it, and a successful save reloads them by category scope. A material
 * added here and not yet saved can't be picked as a bill line: that means the open insert, or an
 * Inserted row of the delta with the same fid. Such a material can be deleted without asking dm
 * whether it is in use. New rows get their fid from dm, and a row missing its name or unit is
 * refused, or dropped when all four typed fields are blank.
 */
#include "MaterialChooser.h"

#include "DM.h"
#include "Messages.h"
#include "SaveRules.h"

namespace {
// The fields that decide whether a new row is untouched.
const QStringList kTyped{"mname", "mtype", "munit", "remark"};
}

MaterialChooser::MaterialChooser(TrmtDM &dm) : DetailChooser(dm) {
    MainTable = "mtrlist";
    KeyField = "fid";
}

DataPacket MaterialChooser::readrows(const ChooserFilter &filter) { return dm.getchoosermaterials(filter); }

void MaterialChooser::treeview1Change(const ChooserCategory &category) {
    DetailChooser::treeview1Change(category);
    load(cdsbaseinfo, [&] { return readrows(scoped(ChooserFilter::Scope::Filed)); });
    setbtnstate(fbparent ? 10 : 3);
}

bool MaterialChooser::acSaveExecute() {
    if (!DetailChooser::acSaveExecute()) return false;
    // Reloads only after the base save has written the changes.
    load(cdsbaseinfo, [&] { return readrows(scoped(ChooserFilter::Scope::Category)); });
    setbtnstate(9);
    return true;
}

bool MaterialChooser::unsaved() {
    if (cdsbaseinfo.state() == ClientDataSet::State::Insert) return true;
    const QVariant key = cdsbaseinfo.FieldByName("fid").Value();
    const DataPacket delta = cdsbaseinfo.Delta();
    const int index = delta.fieldIndex("fid");
    // A row posted but not yet applied still shows in the delta as Inserted; its fid is compared
    // with the current one.
    for (const PacketRow &r : delta.rows)
        if (r.status == RowStatus::Inserted && sameValue(r.values[index], key)) return true;
    return false;
}

bool MaterialChooser::DBGridEh1DblClick() {
    if (!hasrows() || unsaved()) {
        showMessage(MsgKind::Plain, QString(), "养成好习惯，在新添加的材料清单后一定记住要保存！");
        return false;
    }
    return DetailChooser::DBGridEh1DblClick();
}

bool MaterialChooser::Button2Click() {
    // Returns false whether or not a line was appended, so the chooser stays open.
    DBGridEh1DblClick();
    return false;
}

void MaterialChooser::Button1Click() {
    DetailChooser::Button1Click();
    // An open insert in the chooser's own table is dropped as well.
    if (cdsbaseinfo.state() == ClientDataSet::State::Insert) cdsbaseinfo.Cancel();
}

void MaterialChooser::afterinsert(ClientDataSet &row) {
    DetailChooser::afterinsert(row);
    row.FieldByName("fid").setValue(dm.GetnewID("mid"));
}

bool MaterialChooser::incomplete(ClientDataSet &row) {
    return row.FieldByName("mname").AsString().trimmed().isEmpty() || row.FieldByName("munit").AsString().trimmed().isEmpty();
}

bool MaterialChooser::untouched(ClientDataSet &row) { return blankfields(row, kTyped); }

QString MaterialChooser::refusal() const { return "材料名称和计量单位都不能为空！"; }

bool MaterialChooser::deletable() {
    // Materials that were never saved skip the in-use check.
    if (unsaved() || !dm.materialinuse(cdsbaseinfo.FieldByName("fid").AsInteger())) return true;
    showMessage(MsgKind::Warning, QString(), SaveRules::kMaterialInUse);
    return false;
}
