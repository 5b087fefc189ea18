#pragma once
#include <QString>

// A printed PDF read back by the poppler tools: its text, and one field of
// its document information ("Pages", "Title", "Page size"...).
QString pdfText(const QString &file);
QString pdfInfo(const QString &file, const QString &key);
