#include "StatGrid.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

StatGrid::StatGrid(int colCount, int rowCount, int fixedRows) : colCount_(std::max(colCount, 1)), fixedRows_(fixedRows) {
    setRowCount(rowCount);
}

void StatGrid::setColCount(int count) {
    const int after = std::max(count, 1);
    if (after == colCount_) return;
    std::vector<Span> spans(size_t(rowCount_) * after);
    const int kept = std::min(colCount_, after);
    for (int r = 0; r < rowCount_; ++r)
        for (int c = 0; c < kept; ++c) spans[size_t(r) * after + c] = spans_[size_t(r) * colCount_ + c];
    for (int r = 0; r < rowCount_; ++r)
        for (int c = kept; c < colCount_; ++c) held_ -= spans_[size_t(r) * colCount_ + c].length;
    colCount_ = after;
    spans_.swap(spans);
    compactIfWasteful();
}

void StatGrid::setRowCount(int count) {
    rowCount_ = std::max(count, fixedRows_ + 1);
    const size_t size = size_t(rowCount_) * colCount_;
    for (size_t i = size; i < spans_.size(); ++i) held_ -= spans_[i].length;
    spans_.resize(size);
    compactIfWasteful();
}

QStringView StatGrid::cellView(int col, int row) const {
    if (!inside(col, row)) return {};
    const Span &s = spans_[size_t(row) * colCount_ + col];
    return QStringView(texts_.data() + s.at, s.length);
}

void StatGrid::setCells(int col, int row, QStringView text) {
    if (!inside(col, row)) return;
    // A text of this grid moves when the block grows: it is copied first.
    if (!texts_.empty() && text.utf16() >= texts_.data() && text.utf16() < texts_.data() + texts_.size()) {
        setCells(col, row, text.toString());
        return;
    }
    if (qsizetype(texts_.size()) + text.size() > qsizetype(std::numeric_limits<quint32>::max()))
        throw std::length_error("statistics grid texts too long");
    Span &s = spans_[size_t(row) * colCount_ + col];
    held_ += text.size() - s.length;
    s = {quint32(texts_.size()), quint32(text.size())};
    texts_.insert(texts_.end(), text.utf16(), text.utf16() + text.size());
    compactIfWasteful();
}

void StatGrid::setCellGrowing(int col, int row, QStringView text) {
    if (row >= RowCount()) setRowCount(row + 1);
    setCells(col, row, text);
}

// The waste must exceed what compacting reads (every cell and every text
// held), so that compacting costs no more than the writes that made the waste.
void StatGrid::compactIfWasteful() {
    const qsizetype waste = qsizetype(texts_.size()) - held_;
    if (waste <= 1024 + held_ + qsizetype(spans_.size())) return;
    std::vector<char16_t> texts;
    texts.reserve(size_t(held_));
    for (Span &s : spans_) {
        const auto at = quint32(texts.size());
        texts.insert(texts.end(), texts_.begin() + s.at, texts_.begin() + s.at + s.length);
        s.at = at;
    }
    // The block keeps its room: a grid emptied to be filled again fills it
    // without asking the system for its pages anew.
    texts_.assign(texts.begin(), texts.end());
}

StatGrid::Kind StatGrid::kind(int col) const {
    const int n = int(kinds_.size());
    if (col < 0 || n == 0) return Kind::Text;
    if (col < n) return kinds_[col];
    if (n == 1) return kinds_[0];
    return kinds_[n - 2 + (col - n) % 2];
}
