#pragma once

// Registers the query, statistics and report-list windows that the main window opens.
void registerQueriesWindows();
