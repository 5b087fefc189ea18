#include "ExcelWorkbook.h"

#include "Clock.h"
#include "DataProcess.h"
#include "Messages.h"
#include "OwnFile.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

ExcelOpener &opener() {
    static ExcelOpener current;
    return current;
}

bool desktopopen(const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

// The title as part of a file name: no folder separators, reserved or control characters.
QString filestem(const QString &title) {
    QString stem = title.trimmed();
    for (QChar &c : stem)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = '_';
    if (stem.isEmpty() || stem.startsWith('.')) stem.prepend(QStringLiteral("导出"));
    return stem.left(80);
}

// Writes the workbook to a temporary file of the folder's, then gives it the
// first free name. The folder and the names go through the file class: a
// link, a FIFO, a device or a folder in their place is refused, naming it.
QString savebook(const Workbook &book, const QString &title) {
    const QString folder = GetAppSubDir(QStringLiteral("vlmexport"));
    const QString base = filestem(title) + '-' + clockNow().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString temp = OwnFile::makeTemporary(folder + base + QStringLiteral(".xlsx"));
    try {
        book.save(temp);
        for (int n = 1; n < 1000; ++n) {
            const QString name = folder + base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".xlsx");
            if (OwnFile::placeNew(temp, name)) return name;
        }
    } catch (...) {
        OwnFile::removeTemporary(temp);
        throw;
    }
    OwnFile::removeTemporary(temp);
    throw SheetError(QStringLiteral("在 %1 中找不到可用的文件名").arg(folder));
}

}  // namespace

bool RunExcelExport(const QString &title, const std::function<void(Workbook &)> &fill) {
    QString path;
    try {
        Workbook book;
        fill(book);
        path = savebook(book, title);
    } catch (const SheetError &e) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("导出到电子表格失败：") + e.text());
        return false;
    } catch (const std::exception &e) {
        showMessage(MsgKind::Error, QString(), QStringLiteral("导出到电子表格失败：") + QString::fromUtf8(e.what()));
        return false;
    }
    const bool opened = opener() ? opener()(path) : desktopopen(path);
    if (!opened) {
        showMessage(MsgKind::Warning, QString(),
                    QStringLiteral("电子表格已保存为 %1，但没有能打开它的程序，请自行打开。").arg(path));
        return false;
    }
    return true;
}

void setExcelOpener(ExcelOpener o) { opener() = std::move(o); }

QString exporttip() { return QStringLiteral("打印：把结果导出为电子表格，存入程序旁的 vlmexport 并打开"); }
