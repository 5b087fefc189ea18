#pragma once

class TrmtDM;

// Fills the current (new) account set with the sample that newcomers learn the
// program on, through the data module's own operations: a category tree with
// the three valuation modes and turnover materials, sources, departments,
// projects, employees, currencies, bill types with their pool, materials with
// planned prices, and receipt and issue bills of every bill style, posted in
// a closed first period and posted or still unposted in the open second one.
// Throws std::runtime_error at the first operation that fails.
void buildSampleAccountSet(TrmtDM &dm);
