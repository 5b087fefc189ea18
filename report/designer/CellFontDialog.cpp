/*
 * Builds a font dialog from a fixed list of faces, a point-size spinner and four style boxes.
 * setCurrentFont loads a font into the controls, and selectedFont builds a font back from them.
 * Sizes pass between points shown to the user and page pixels used by cells, through
 * kPagePixelsPerInch and truncHalfUp, so a round trip can shift a size by rounding.
 */
#include "CellFontDialog.h"

#include "PageUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

CellFontDialog::CellFontDialog(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("字体"));
    family = new QComboBox(this);
    family->addItems(faces());
    points = new QSpinBox(this);
    // Sizes run from 5 to 72 points, and a value outside that range is clamped by the spin box.
    points->setRange(5, 72);
    points->setValue(10);
    bold = new QCheckBox(QStringLiteral("粗体"), this);
    italic = new QCheckBox(QStringLiteral("斜体"), this);
    underline = new QCheckBox(QStringLiteral("下划线"), this);
    strikeOut = new QCheckBox(QStringLiteral("删除线"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("字体"), family);
    form->addRow(QStringLiteral("字号"), points);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(underline);
    form->addRow(strikeOut);
    form->addRow(buttons);
}

const QStringList &CellFontDialog::faces() {
    static const QStringList all = {
        QStringLiteral("宋体"),        QStringLiteral("新宋体"), QStringLiteral("黑体"),  QStringLiteral("仿宋_GB2312"),
        QStringLiteral("楷体_GB2312"), QStringLiteral("隶书"),   QStringLiteral("幼圆"),  QStringLiteral("微软雅黑"),
        QStringLiteral("Tahoma"),      QStringLiteral("Arial"),  QStringLiteral("Verdana"),
        QStringLiteral("Times New Roman"), QStringLiteral("Courier New"),
    };
    return all;
}

void CellFontDialog::setCurrentFont(const QFont &font) {
    const int index = family->findText(font.family(), Qt::MatchFixedString);
    // A family that is not in the list gives findText -1, which selects the first face.
    family->setCurrentIndex(std::max(0, index));
    // The pixel size is used when the font has one. Otherwise points are converted to pixels, and
    // either way the result is converted back to points for the spinner.
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : truncHalfUp(font.pointSizeF() * kPagePixelsPerInch / 72);
    points->setValue(truncHalfUp(pixels * 72.0 / kPagePixelsPerInch));
    // Any weight at or above Bold counts as bold. selectedFont writes only Bold or Normal, so
    // intermediate weights are not kept.
    bold->setChecked(font.weight() >= QFont::Bold);
    italic->setChecked(font.italic());
    underline->setChecked(font.underline());
    strikeOut->setChecked(font.strikeOut());
}

QFont CellFontDialog::selectedFont() const {
    QFont font(family->currentText());
    // The size is set in pixels, not points, matching how cells store their fonts.
    font.setPixelSize(truncHalfUp(points->value() * double(kPagePixelsPerInch) / 72));
    font.setWeight(bold->isChecked() ? QFont::Bold : QFont::Normal);
    font.setItalic(italic->isChecked());
    font.setUnderline(underline->isChecked());
    font.setStrikeOut(strikeOut->isChecked());
    return font;
}
