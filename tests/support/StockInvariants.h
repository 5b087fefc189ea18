#pragma once
#include <QStringList>

class TrmtDM;

// What every sequence of postings and cancellings must leave true in the
// stock records of the current account set; each broken rule is described:
// - the stock row of a material is the sum of its ledger movements, and every
//   ledger row's balance is the sum of the movements up to it;
// - the stock is what the posted bills' lines put in less what they took out;
// - the lots of a first-in-first-out or planned-cost material add up to its stock;
// - a turnover material's total is its store part plus its in-use part, the
//   store part is its stock, the in-use part is what the departments hold and
//   what its issue lines in use carry;
// - the average price of a moving-average material is its stock's cost over
//   its quantity, rounded to the unit-price decimals (0 without stock).
QStringList brokeninvariants(TrmtDM &dm);

// What every closed period must keep: its closing stock is what the bills
// posted in it and before it put in less what they took out, and what the
// ledger rows of those periods moved.
QStringList brokenclosedperiods(TrmtDM &dm);

// Every material whose stock is not its closing stock of the period (none
// before the first period).
QStringList stockunlikeclosing(TrmtDM &dm, qlonglong pid);

// Every quantity or amount of a stock, lot or turnover row that is not zero,
// and every issue line still in use.
QStringList nonzerorecords(TrmtDM &dm);
