#pragma once
#include <QObject>
#include <QString>
#include <QVector>

class ClientDataSet;
class QTableWidget;

// A table widget that shows and edits the rows of a client dataset: each
// column one field, flags as check boxes; a changed cell is posted to its row
// at once, a value the field cannot take is refused and shown again as it was.
class DataSetTable : public QObject {
public:
    struct Column {
        QString field;
        QString title;
        int width;
        bool flag = false;
    };

    DataSetTable(QTableWidget *table, ClientDataSet &dataset, const QVector<Column> &columns);
    // Shows the dataset's rows again.
    void refresh();
    // The dataset's row of the table's current row; -1 when none.
    int currentRow() const;

private:
    void cellChanged(int row, int column);

    QTableWidget *table_;
    ClientDataSet &dataset_;
    QVector<Column> columns_;
    bool filling_ = false;
};
