/*
 * Builds and runs modal message boxes: makeBox maps the kind to an icon, adds only the requested
 * buttons in the table's order with their own texts, and pads the layout so the caption fits; show
 * runs the box and pressed maps the clicked standard button back to a MsgButton.
 */
#include "BoxMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QPushButton>
#include <array>

namespace {
// Room beside a caption for the window's icon and its buttons.
constexpr int kCaptionMargin = 150;

// Links each MsgButton flag to its Qt button and label; read both to build the box and to map the
// answer back.
struct ButtonText {
    MsgButton button;
    QMessageBox::StandardButton standard;
    const char *text;
};

// In the order the buttons stand on the box.
const std::array<ButtonText, 4> buttonTexts{{
    {MbOk, QMessageBox::Ok, "确定"},
    {MbYes, QMessageBox::Yes, "是"},
    {MbNo, QMessageBox::No, "否"},
    {MbCancel, QMessageBox::Cancel, "取消"},
}};

QMessageBox::Icon iconOf(MsgKind kind) {
    switch (kind) {
    case MsgKind::Plain: return QMessageBox::NoIcon;
    case MsgKind::Warning: return QMessageBox::Warning;
    case MsgKind::Error: return QMessageBox::Critical;
    case MsgKind::Information: return QMessageBox::Information;
    case MsgKind::Confirmation: return QMessageBox::Question;
    }
    // Reached only by a kind the switch does not list.
    return QMessageBox::NoIcon;
}
}

BoxMessageService::BoxMessageService(const QString &defaultCaption) : defaultCaption_(defaultCaption) {}

MsgButton BoxMessageService::show(MsgKind kind, const QString &caption, const QString &text, int buttons,
                                  MsgButton defaultButton) {
    const auto box = makeBox(kind, caption, text, buttons, defaultButton);
    box->exec();
    return pressed(*box);
}

std::unique_ptr<QMessageBox> BoxMessageService::makeBox(MsgKind kind, const QString &caption, const QString &text,
                                                        int buttons, MsgButton defaultButton) const {
    // An empty caption takes the default one; the box sits over whatever window is active, if any.
    auto box = std::make_unique<QMessageBox>(iconOf(kind), caption.isEmpty() ? defaultCaption_ : caption, text,
                                             QMessageBox::NoButton, QApplication::activeWindow());
    // A mask holding none of the four flags gets OK, so the box has at least one button.
    if ((buttons & (MbOk | MbCancel | MbYes | MbNo)) == 0) buttons = MbOk;
    for (const ButtonText &b : buttonTexts) {
        if (!(buttons & b.button)) continue;
        QPushButton *button = box->addButton(b.standard);
        button->setText(QString::fromUtf8(b.text));
        // A defaultButton that was not requested leaves the default to Qt.
        if (b.button == defaultButton) box->setDefaultButton(button);
    }
    // A short text makes a narrow box whose caption the window border cuts
    // off; the box is made wide enough for its caption.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        // Measured in the title-bar font plus the margin; the spacer, in a new bottom row spanning
        // every column, holds the grid at least that wide.
        const int width = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box->windowTitle())
                          + kCaptionMargin;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

MsgButton BoxMessageService::pressed(const QMessageBox &box) {
    const QMessageBox::StandardButton standard = box.standardButton(box.clickedButton());
    for (const ButtonText &b : buttonTexts)
        if (b.standard == standard) return b.button;
    // A standard button that matches no table entry reads as MbCancel.
    return MbCancel;
}
