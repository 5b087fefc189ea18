#pragma once
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVector>
#include <array>
#include <utility>

class QTableView;

// The longest few texts offered, by their length in half-width characters
// (a wide character counting twice); of equal lengths the first offered stays.
class LongestTexts {
public:
    static constexpr int kMeasured = 6;

    void offer(const QString &text) { offer(QStringView(text)); }
    // Copies the text only when it is kept.
    void offer(QStringView text);
    // The length a text must exceed to be kept.
    int shortest() const { return longest_.back().first; }
    // The texts kept, longest first; empty slots are empty texts.
    const std::array<std::pair<int, QString>, kMeasured> &texts() const { return longest_; }

private:
    std::array<std::pair<int, QString>, kMeasured> longest_{{{-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}}};
};

// Sizes the columns of a table view to what they show: the width of the
// title and of the widest text in the rows, never more than a cap. A cell
// whose text is cut (a capped column, or one the user narrowed) shows the
// whole text as its tooltip.
//
// Measuring every text would cost a font lookup per cell; the widest texts
// are found first by their length in characters (a wide character counting
// twice), and only the longest few of each column are measured.
class ColumnSizer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultCap = 320;

    explicit ColumnSizer(QTableView *view, int cap = kDefaultCap);

    int cap() const { return cap_; }
    // The width a column needs for its title and texts, at most the cap.
    int contentWidth(int column) const;
    // The width a column needs for its title and the longest of its texts, at most the cap.
    int contentWidth(int column, const LongestTexts &longest) const;
    // Sets each visible column to its content width, at least least pixels.
    void fitAll(int least = 0) const;
    // The same from the longest texts of each column, gathered by the caller
    // in one pass over its rows instead of a pass over the model per column.
    void fitAll(const QVector<LongestTexts> &columns, int least = 0) const;
    // Widens the last of count columns from first so that together they are at least width wide.
    void widenSpan(int first, int count, int width) const;
    // The width the texts need in cells of that view: the text's advance and the cell's margins.
    static int textWidth(const QTableView &view, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableView *view_;
    QObject *viewport_;  // compared only, never called
    int cap_;
};
