/*
 * Runs a query's statement and reports it through the event; a failure is stored and EAbort is
 * raised.
 */
#include "OpenSql.h"

#include "EAbort.h"
#include "Query.h"

void Topensql::Execute() {
    try {
        Fadoquery->Close();
        Fadoquery->setSql(Fsql);
        Fadoquery->Open();
        if (FopensqlEvent) FopensqlEvent(this, Fadoquery);
    } catch (...) {
        FopensqlException = std::current_exception();
        throw EAbort();
    }
}
