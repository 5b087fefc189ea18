#pragma once
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The font dialog of the designer. It offers the faces templates name, which
// the report engine maps to installed fonts, so a template chooses the same
// face on every machine; sizes are in points, as typed in the font dialogs
// the templates were made with.
class CellFontDialog : public QDialog {
    Q_OBJECT
public:
    explicit CellFontDialog(QWidget *parent = nullptr);

    static const QStringList &faces();

    void setCurrentFont(const QFont &font);
    // The font chosen, its size in page pixels.
    QFont selectedFont() const;

    QComboBox *family;
    QSpinBox *points;
    QCheckBox *bold;
    QCheckBox *italic;
    QCheckBox *underline;
    QCheckBox *strikeOut;
};
