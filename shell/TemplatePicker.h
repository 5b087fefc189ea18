#pragma once
#include <QFileDialog>

class TemplateKindFilter;

// The print-template picker of 系统参数: a file dialog on the template folder
// that first offers only the templates whose names hold the bill kind's word
// (入库单 or 出库单), then every template, then every file.
class TemplatePicker : public QFileDialog {
    Q_OBJECT
public:
    TemplatePicker(QWidget *owner, const QString &title, const QString &folder, const QString &kind);

    // The names the dialog lists now in its folder.
    QStringList listed() const;

private:
    TemplateKindFilter *kindfilter_;
};
