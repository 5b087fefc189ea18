/*
 * Runs Fsql on the query and calls the event only on success; any failure is kept in
 * FexecsqlException and rethrown as EAbort.
 */
#include "Executesql.h"

#include "EAbort.h"
#include "Query.h"

void Texecsql::Execute() {
    try {
        Fadoquery->Close();
        Fadoquery->setSql(Fsql);
        Fadoquery->ExecSQL();
        if (FexecsqlEvent) FexecsqlEvent(this, Fadoquery);
    } catch (...) {
        FexecsqlException = std::current_exception();
        throw EAbort();
    }
}
