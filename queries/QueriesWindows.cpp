#include "QueriesWindows.h"

#include "WindowRegistry.h"

void registerQueriesWindows() {
}
