#pragma once
#include <QHeaderView>

// Column titles on one or two lines: a column whose group caption (the
// model's DataGridModel::GroupRole) is not empty shows it on the upper line,
// drawn once across the neighbouring columns of the same group, and its own
// caption below; the other columns take both lines.
class GroupedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GroupedHeader(QWidget *parent = nullptr);
    bool hasGroups() const;
    QString groupOf(int logicalIndex) const;
    // The first and last visual index of the group run holding a section.
    std::pair<int, int> groupRun(int section) const;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int section) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
