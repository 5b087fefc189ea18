#pragma once
#include <QString>

class ClientDataSet;

// A bill line as the clerk is told of it in a refusal, by its place and its
// material: "第2行“钢筋”的", the material's code number ("材料5") where the
// line holds no name. row counts from 0.
QString billlinename(const ClientDataSet &lines, int row);
