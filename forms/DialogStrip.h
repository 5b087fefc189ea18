#pragma once
#include <QString>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;

// The layout the two dialog forms share: a title strip of two pictures at the
// top, a button column at the right with 确定 and a cancel button at its
// bottom, and the client area. 确定 closes the dialog with OK once Button1Click
// has run, unless Button1Click set the modal result back to none; the cancel
// button closes it with cancel. The buttons can also run in a row along the
// bottom.
enum class StripButtons { Right, Bottom };

class DialogStrip {
public:
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel4 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    DialogStrip() = default;
    virtual ~DialogStrip() = default;

    // Lays the strip out on the dialog; gives the client panel.
    QFrame *buildStrip(QDialog *dialog, const QString &cancelText, const QString &clientName,
                       StripButtons placement = StripButtons::Right);

    // The click handler of 确定, run before the dialog closes.
    virtual void Button1Click() {}
    void setModalResultNone() { closeWithOk_ = false; }

private:
    bool closeWithOk_ = true;
};
