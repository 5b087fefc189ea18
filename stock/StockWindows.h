#pragma once

// Registers the windows of the stock bills that the main window opens.
void registerStockWindows();
