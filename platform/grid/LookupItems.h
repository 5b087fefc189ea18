#pragma once
#include <QString>

class ClientDataSet;
class QComboBox;

// Fills a drop-down list with the names of a lookup list, the keys as item
// data; an inactive list, or one without the two fields, leaves it empty.
void fillLookupItems(QComboBox *box, const ClientDataSet *list, const QString &keyField, const QString &nameField);
