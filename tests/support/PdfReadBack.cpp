/*
 * Reads a PDF back through the poppler command-line tools; each function returns an empty string
 * when its tool does not finish.
 */
#include "PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>

QString pdfText(const QString &file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    return p.waitForFinished() ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

QString pdfInfo(const QString &file, const QString &key) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {file});
    if (!pdfinfo.waitForFinished()) return QString();
    // For key "Pages", the line "Pages:   3" yields "3"; a key that is absent yields an empty
    // string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).trimmed();
}
