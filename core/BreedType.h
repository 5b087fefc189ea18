#pragma once

// The kind of the materials of a category, as breedlist.breedtype stores it.
enum class BreedType { Consumable = 0, Turnover = 1 };

// A stored number against a kind.
constexpr bool operator==(int stored, BreedType kind) { return stored == int(kind); }
