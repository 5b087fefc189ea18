#pragma once
#include "Base.h"
#include "PageProperties.h"

class QPushButton;
class QSpinBox;
class RadioGroup;

// The page-properties dialog: paper, margins and bill kind of the template.
class TfrmPageproperty : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPageproperty(QWidget *owner = nullptr);

    void setdatavalue(int Pagewidth, int pageheight, int nLeftMargin, int nTopMargin, int nRightMargin,
                      int nBottomMargin);
    void getdatavalue(int &Pagewidth, int &pageheight, int &nLeftMargin, int &nTopMargin, int &nRightMargin,
                      int &nBottomMargin) const;
    // The dialog's values with the bill kind, and the values shown.
    PageProperties properties() const;
    void setProperties(const PageProperties &values);

    QSpinBox *widthedit;
    QSpinBox *heightedit;
    QSpinBox *LeftEdit;
    QSpinBox *RightEdit;
    QSpinBox *TopEdit;
    QSpinBox *BottomEdit;
    RadioGroup *RadioGroup1;
    QPushButton *Button2;
    QPushButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;
};
