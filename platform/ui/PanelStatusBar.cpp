#include "PanelStatusBar.h"

#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

namespace {
// The panels side by side at their set widths from the left, the last one
// taking the rest; what does not fit the bar is cut off at its right edge, so
// a narrow window neither squeezes the panels into one another nor is held
// wide by them.
class PanelStrip : public QWidget {
public:
    PanelStrip(QWidget *parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); }

    void add(QLabel *label, int width) {
        labels_.append(label);
        widths_.append(width);
    }
    QSize sizeHint() const override {
        int width = 0, height = 0;
        for (qsizetype i = 0; i < labels_.size(); ++i) {
            width += widths_[i];
            height = std::max(height, labels_[i]->sizeHint().height());
        }
        return {width, height};
    }
    QSize minimumSizeHint() const override { return {1, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        int x = 0;
        for (qsizetype i = 0; i < labels_.size(); ++i) {
            const bool last = i == labels_.size() - 1;
            const int width = last ? std::max(widths_[i], event->size().width() - x) : widths_[i];
            labels_[i]->setGeometry(x, 0, width, event->size().height());
            x += width;
        }
    }

private:
    QList<QLabel *> labels_;
    QList<int> widths_;
};
}

PanelStatusBar::PanelStatusBar(const QList<Panel> &panels, QWidget *parent) : QStatusBar(parent) {
    auto *strip = new PanelStrip(this);
    for (const Panel &panel : panels) {
        auto *label = new QLabel(panel.text, strip);
        label->setAlignment(panel.alignment | Qt::AlignVCenter);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMargin(1);
        strip->add(label, panel.width);
        labels_.append(label);
    }
    addWidget(strip, 1);
}

int PanelStatusBar::panelCount() const { return int(labels_.size()); }

QString PanelStatusBar::panelText(int index) const { return labels_.at(index)->text(); }

void PanelStatusBar::setPanelText(int index, const QString &text) { labels_.at(index)->setText(text); }
