#pragma once
#include <QString>
#include <memory>

class ClientDataSet;
class Connection;
class Query;

// Short-lived queries and client datasets, made for one operation under a
// unique component name and freed by it.
QString replaceall(const QString &text, const QString &from, const QString &to);
QString getuniquecomponentname();

// A query on the program's data module's connection, or on the given one.
Query *createadoquery();
Query *createadoquery(Connection &connection);
void freeadoquery(Query *query);
ClientDataSet *createclientdataset();
void freeclientdataset(ClientDataSet *dataset);

struct AdoQueryFree {
    void operator()(Query *q) const { freeadoquery(q); }
};
struct ClientDataSetFree {
    void operator()(ClientDataSet *d) const { freeclientdataset(d); }
};
using TransientQuery = std::unique_ptr<Query, AdoQueryFree>;
using TransientDataSet = std::unique_ptr<ClientDataSet, ClientDataSetFree>;
