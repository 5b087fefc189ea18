/*
 * Builds the preview window as a scroll area filling the bottom-strip form's client panel, with
 * one report control inside it. Each show the program makes itself resizes the window. If a file
 * name was set beforehand with setfilename, that show also loads the file for printing and lays it
 * out.
 */
#include "reportview.h"

#include "TReportControl.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

Tfrmreportview::Tfrmreportview(QWidget *owner) : TfrmBaseform(owner, StripButtons::Bottom) {
    setObjectName("frmreportview");
    setWindowTitle(QStringLiteral("打印效果"));
    Button1->hide();
    Button2->setText(QStringLiteral("CLOSE"));
    ScrollBox1 = new QScrollArea(Panel3);
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The viewport paints its own grey background, so the space beside the control stands apart
    // from it.
    QPalette silver = ScrollBox1->viewport()->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    ScrollBox1->viewport()->setPalette(silver);
    ScrollBox1->viewport()->setAutoFillBackground(true);
    ReportControl1 = new TReportControl;
    ReportControl1->setObjectName("ReportControl1");
    ScrollBox1->setWidget(ReportControl1);
    auto *layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);
}

void Tfrmreportview::showEvent(QShowEvent *event) {
    TfrmBaseform::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, come from the window system. Only the
    // program's own show runs FormShow, so the view is not reloaded each time.
    if (!event->spontaneous()) FormShow();
}

void Tfrmreportview::FormShow() {
    resize(950, 600);
    // An empty name or a failed load leaves the control as it was, with the fixed window size
    // already applied.
    if (Ffilename.isEmpty()) return;
    if (!ReportControl1->LoadFromFileforprint(Ffilename)) return;
    ReportControl1->updatelinesforinsert();
    ReportControl1->CalcWndSize();
    ReportControl1->update();
}
