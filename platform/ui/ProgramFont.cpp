#include "ProgramFont.h"

#include <QApplication>
#include <QFont>

void useProgramFont() {
    QFont font = QApplication::font();
    // Named explicitly: asked for a Latin face, fontconfig falls back to the
    // Japanese variants of the characters.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
}
