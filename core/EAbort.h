#pragma once
#include "SilentAbort.h"

// The silent abort: ends the user's action and shows nothing.
class EAbort : public SilentAbort {};
