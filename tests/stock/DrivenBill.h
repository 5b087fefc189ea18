#pragma once
#include "billtypelistbox.h"
#include "frmconst.h"

#include <QDialog>
#include <QStringList>
#include <functional>

// A bill window whose picks and choosers are answered by the test, never by a modal loop.
template <class Window>
class Driven : public Window {
public:
    using Window::Window;
    std::function<int(QDialog &)> answer;
    QStringList opened;  // class names of the dialogs shown

protected:
    int showmodal(QDialog &dialog) override {
        opened << dialog.metaObject()->className();
        return answer ? answer(dialog) : QDialog::Rejected;
    }
};

// Answers the bill-type pick with the type.
inline std::function<int(QDialog &)> picktype(const QString &code, const QString &name) {
    return [code, name](QDialog &dialog) {
        auto *pick = qobject_cast<Tfrmbilltypelistbox *>(&dialog);
        if (!pick) return int(QDialog::Rejected);
        pick->Fcode = code;
        selectlistname = name;
        return int(QDialog::Accepted);
    };
}
