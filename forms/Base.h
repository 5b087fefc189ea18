#pragma once
#include <QDialog>

// The root of the program's windows: a plain dialog, centred on the screen
// unless its caller has placed it. Only a button set as the default one
// presses on Enter from elsewhere; Enter on a focused button presses that
// button.
class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Return or the keypad's Enter, alone or with Shift.
    static bool isEnterKey(const QKeyEvent *key);
};
