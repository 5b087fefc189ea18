#pragma once

// How a material category values its stock, as breedlist.pricemodal stores it.
enum class PriceModal { Fifo = 0, MovingAverage = 1, Planned = 2 };

// A stored number against a mode.
constexpr bool operator==(int stored, PriceModal modal) { return stored == int(modal); }
