#pragma once
#include "NormalForm.h"

class QPushButton;

// What the condition dialogs of the query windows share: 清除 (Button3, also
// Esc) clears the conditions and leaves the dialog open; 返回 hands no query
// to the window; the conditions are restored when the dialog is shown and
// stored whenever it closes, by 确定, 返回 or the close box alike. A new
// dialog starts from an empty query state.
class ConditionDialog : public TfrmNormalForm {
    Q_OBJECT
public:
    explicit ConditionDialog(QWidget *owner);

    QPushButton *Button3;

    void Button2Click();
    // Clears every condition.
    virtual void Button3Click() = 0;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Shows the conditions remembered in QueryCon.ini.
    virtual void restoreremembered() = 0;
    // Remembers the conditions shown in QueryCon.ini.
    virtual void storeremembered() const = 0;
};
