#pragma once
#include "baseForm.h"

class QScrollArea;
class TReportControl;

// The preview: a saved template loaded as for printing, its body line
// repeated, shown as the designer shows it.
class Tfrmreportview : public TfrmBaseform {
    Q_OBJECT
public:
    explicit Tfrmreportview(QWidget *owner = nullptr);

    QString filename() const { return Ffilename; }
    void setfilename(const QString &name) { Ffilename = name; }

    QScrollArea *ScrollBox1;
    TReportControl *ReportControl1;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString Ffilename;
};
