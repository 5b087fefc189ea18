#pragma once

// Makes the program's font, one that holds the Chinese characters, the font of
// every window.
void useProgramFont();
