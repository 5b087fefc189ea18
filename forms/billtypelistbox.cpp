/*
 * Adds the bill type's code to the pick, read from the same current record before the base class
 * takes the id and name.
 */
#include "billtypelistbox.h"

#include "ClientDataSet.h"

void Tfrmbilltypelistbox::takecurrent() {
    Fcode = CDSlist->Active() && !CDSlist->IsEmpty() ? CDSlist->FieldByName("code").AsString() : QString();
    Tfrmbasiclistbox::takecurrent();
}
