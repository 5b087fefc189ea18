#pragma once
#include "Base.h"
#include "TableSettings.h"

class QLabel;
class QPushButton;
class QSpinBox;
class RadioGroup;

// The new-table dialog: the bill kind, the paper and the size of the grid.
class Tfrmtableset : public TfrmBase {
    Q_OBJECT
public:
    explicit Tfrmtableset(QWidget *owner = nullptr);

    TableSettings settings() const;

    RadioGroup *RadioGroup1;
    QSpinBox *widthedit;
    QSpinBox *heightedit;
    QSpinBox *rowEdit;
    QSpinBox *colEdit;
    QPushButton *Button2;
    QPushButton *Button1;
};
