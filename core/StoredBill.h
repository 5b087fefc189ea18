#pragma once
#include "ClientDataSet.h"
#include "DM.h"

// A bill being posted or cancelled as stored: its header, and the system
// values that apply: those the account set holds now for a posting; for a
// cancelling, those its posting applied.
struct TrmtDM::StoredBill {
    ClientDataSet head;
    int imbilltype = 0;
    int places = 0;  // of the averages
};
