#pragma once
#include "DataPacket.h"

#include <QAbstractItemView>
#include <QString>
#include <functional>

class ClientDataSet;
class DataGrid;
class QCheckBox;
class QDialog;
class QLineEdit;
class QToolButton;
class QWidget;

// Pieces the query windows' condition dialogs share.

// A picker button "..." and its read-only edit, both disabled until their box is checked.
QToolButton *pickbutton(QWidget *parent, const char *name);
QLineEdit *pickedit(QWidget *parent, const char *name);
// A picker's box checked or not: edit and button enabled, or disabled and the edit emptied.
void enablepicker(bool on, QLineEdit *edit, QToolButton *button);
// A pick dialog as wide as the picker's edit and button, just above the edit.
void placepick(QDialog &pick, QWidget *edit, QWidget *button);
// The node picked from the coded tree of a table, shown above the picker: its
// name goes into the edit; gives its code (left by the dialog, also on cancel).
QString picknode(QWidget *owner, const QString &table, QLineEdit *edit, QWidget *button);

// The period grid: start and end dates, read-only rows, disabled until its box is checked.
void setupperiodgrid(DataGrid *grid, ClientDataSet *periods, QAbstractItemView::SelectionMode mode);
// The period box checked or not: the grid enabled and filled by the read, or
// disabled and emptied. A failed read is shown.
void fillperiods(bool on, DataGrid *grid, ClientDataSet *periods, const std::function<DataPacket()> &read);
