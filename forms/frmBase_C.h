#pragma once
// Named after its form: core has a unit Base_C of its own.
#include "Base.h"

class QTableView;

// The data-entry form: it sees every key before the focused control, the Enter
// key moves to the next input control or to the next column of a grid, and
// edits can be coloured while they hold the focus.
class TfrmBase_C : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmBase_C(QWidget *owner = nullptr);

    // True when the focused control is one that takes typed input: an edit or
    // memo, a spin or date box, a combo box, a list box or a button of a radio
    // group. An editor open in a grid cell belongs to the grid.
    virtual bool isInputControl() const;

    // The key handler of the form; Key becomes the null character when the key
    // is consumed.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);

    // Focus colouring of a control bound with bindFocusColouring.
    void onFocusEnter(QWidget *Sender);
    void onFocusExit(QWidget *Sender);
    void bindFocusColouring(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *activeGrid() const;
};
