// Feeds arbitrary bytes to the template reader, for design and for printing.
// Whatever it accepts must be written back into a template it accepts again.
#include "FixedTextMeasurer.h"
#include "ReportGrid.h"
#include "TemplateFile.h"

#include <QGuiApplication>
#include <cstdlib>

namespace {
FixedTextMeasurer measurer;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    setTextMeasurer(&measurer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool forPrint : {false, true}) {
        ReportGrid grid;
        if (!TemplateFile::load(grid, bytes, forPrint)) continue;
        const QByteArray saved = TemplateFile::save(grid);
        ReportGrid again;
        if (!TemplateFile::load(again, saved, false)) std::abort();
    }
    return 0;
}
