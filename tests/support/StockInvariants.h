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
//   what its issue lines in use carry.
QStringList brokeninvariants(TrmtDM &dm);

// Every quantity or amount of a stock, lot or turnover row that is not zero,
// and every issue line still in use.
QStringList nonzerorecords(TrmtDM &dm);
