#pragma once

// Registers the template designer and the template preview.
void registerReportWindows();
