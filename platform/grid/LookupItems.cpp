/*
 * Clears the box, then adds one item per list record, its name text shown and its key value as
 * item data.
 */
#include "LookupItems.h"

#include "ClientDataSet.h"

#include <QComboBox>

void fillLookupItems(QComboBox *box, const ClientDataSet *list, const QString &keyField, const QString &nameField) {
    box->clear();
    if (!list || !list->Active()) return;
    const int k = list->fieldIndex(keyField), n = list->fieldIndex(nameField);
    if (k < 0 || n < 0) return;
    for (int r = 0; r < list->RecordCount(); ++r) box->addItem(list->textAt(r, n), list->valueAt(r, k));
}
