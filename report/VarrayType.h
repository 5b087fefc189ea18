#pragma once

// What a cell of a bill template prints, as the template file stores it.
enum class VarrayType { Fixed = 0, Data = 1, PageNumbers = 2, PrintDate = 3, Total = 4, TotalInCapitals = 5 };

// A stored number against a type.
constexpr bool operator==(int stored, VarrayType type) { return stored == int(type); }
