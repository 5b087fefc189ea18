#pragma once
#include "Worksheet.h"

#include <memory>
#include <vector>

// A workbook of ours: worksheets numbered from 1, made on demand, written as
// one .xlsx file at the end.
class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // Sheet n; the sheets up to n are made when missing, named Sheet1, Sheet2 ...
    Worksheet &Worksheets(int n);
    int Count() const { return int(sheets_.size()); }
    const Worksheet &sheet(int index) const { return *sheets_[size_t(index)]; }

    // Writes the .xlsx file; throws SheetError (two sheets of one name, a
    // value the format cannot hold, a file that cannot be written).
    void save(const QString &path) const;

private:
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};
