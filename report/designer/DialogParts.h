#pragma once
#include <QString>

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSpinBox;
class QWidget;

// Pieces the designer's dialogs share.

// A spin edit of the range with its value, named as its field.
QSpinBox *spinEdit(QWidget *parent, const char *name, int minimum, int maximum, int value);

// Adds a row "caption [edit] 毫米" to the grid.
void addMillimetreRow(QGridLayout *grid, int row, const QString &caption, QSpinBox *edit);

// The row of 确定 (closes with OK) and 放弃 (closes with cancel) at the right,
// named Button2 and Button1.
QHBoxLayout *okCancelRow(QDialog *dialog, QPushButton *&Button2, QPushButton *&Button1);
