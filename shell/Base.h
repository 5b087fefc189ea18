#pragma once
#include <QDialog>

// The root of the program's windows: a plain dialog, centred on the screen
// unless its caller has placed it.
class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget *owner = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
