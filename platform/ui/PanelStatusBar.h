#pragma once
#include <QList>
#include <QStatusBar>
#include <QString>

class QLabel;

// A status bar of numbered text panels at their widths from the left; the last
// panel takes the rest of the bar, and what a narrow bar has no room for is cut
// off at its right edge.
class PanelStatusBar : public QStatusBar {
    Q_OBJECT
public:
    struct Panel {
        QString text;
        int width;
        Qt::Alignment alignment;
    };

    PanelStatusBar(const QList<Panel> &panels, QWidget *parent = nullptr);

    int panelCount() const;
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);

private:
    QList<QLabel *> labels_;
};
