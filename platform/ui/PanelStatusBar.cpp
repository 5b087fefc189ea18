#include "PanelStatusBar.h"

#include <QLabel>

namespace {
// A panel of its set width while the bar has room; it gives way, rather than
// holding the window wide, when the window is narrower than the panels.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString &text, int width, QWidget *parent) : QLabel(text, parent), width_(width) {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        setMinimumWidth(1);
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }

private:
    int width_;
};
}

PanelStatusBar::PanelStatusBar(const QList<Panel> &panels, QWidget *parent) : QStatusBar(parent) {
    for (qsizetype i = 0; i < panels.size(); ++i) {
        auto *label = new PanelLabel(panels[i].text, panels[i].width, this);
        label->setAlignment(panels[i].alignment | Qt::AlignVCenter);
        const bool last = i == panels.size() - 1;
        if (last) label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        addWidget(label, last ? 1 : 0);
        labels_.append(label);
    }
}

int PanelStatusBar::panelCount() const { return int(labels_.size()); }

QString PanelStatusBar::panelText(int index) const { return labels_.at(index)->text(); }

void PanelStatusBar::setPanelText(int index, const QString &text) { labels_.at(index)->setText(text); }
