/*
 * Shows a QFileDialog with a proxy model that narrows its listing. TemplateKindFilter hides files
 * whose names lack the kind word while the dialog's first name filter is chosen, and lets every
 * file through for the other filters. The constructor switches the word on or off as the user
 * picks a filter, and listed reads back what the proxy now shows in the current folder.
 */
#include "TemplatePicker.h"

#include <QFileSystemModel>
#include <QSortFilterProxyModel>

// Hides the files whose names lack the kind's word while the kind's own
// filter is chosen. The dialog's own name filters take only ASCII patterns,
// so the word cannot be one of them.
class TemplateKindFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setKind(const QString &kind) {
        kind_ = kind;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        // With no kind word, or a source model that is not a QFileSystemModel, every row passes.
        if (kind_.isEmpty() || !files) return true;
        const QModelIndex index = files->index(row, 0, parent);
        // Folders always pass, so the user can still move between them.
        return files->isDir(index) || files->fileName(index).contains(kind_);
    }

private:
    QString kind_;
};

TemplatePicker::TemplatePicker(QWidget *owner, const QString &title, const QString &folder, const QString &kind)
    : QFileDialog(owner, title, folder), kindfilter_(new TemplateKindFilter(this)) {
    setObjectName("OpenDialog1");
    // Qt applies a proxy model only to its own dialog, not to the platform's native one.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    const QString own = kind + QStringLiteral("打印样式(*.prt)");
    setNameFilters({own, QStringLiteral("票据打印样式(*.prt)"), QStringLiteral("All files(*)")});
    // The first name filter is the one chosen when the dialog opens, so the kind word starts
    // active.
    kindfilter_->setKind(kind);
    setProxyModel(kindfilter_);
    connect(this, &QFileDialog::filterSelected, this,
            [this, own, kind](const QString &filter) { kindfilter_->setKind(filter == own ? kind : QString()); });
}

QStringList TemplatePicker::listed() const {
    const auto *files = qobject_cast<const QFileSystemModel *>(kindfilter_->sourceModel());
    QStringList names;
    if (!files) return names;
    // The folder is located in the source model and mapped into the proxy; QFileSystemModel reads
    // folders in the background, so a folder not yet read lists nothing.
    const QModelIndex folder = kindfilter_->mapFromSource(files->index(directory().absolutePath()));
    for (int r = 0; r < kindfilter_->rowCount(folder); ++r)
        names << kindfilter_->index(r, 0, folder).data(QFileSystemModel::FileNameRole).toString();
    return names;
}
