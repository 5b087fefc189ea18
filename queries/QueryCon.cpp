/*
 * Saves and restores the bill and stock query dialogs' conditions in QueryCon.ini in the log
 * subfolder, and turns them into the query objects the windows run. Receipts and issues share one
 * reader and one writer, which differ by section and by the source versus department and project
 * fields. The stock dialog has its own section, "srg". Reading checks each stored value's form,
 * while writing stores every field, so a malformed value turns back into its default on the next
 * read.
 */
#include "QueryCon.h"

#include "DataProcess.h"
#include "IniFile.h"

#include <QDate>
#include <QRegularExpression>

namespace {
// true gives the receipt section, false the issue section.
const char *section(bool receipt) { return receipt ? "imbill" : "exbill"; }

// Text that is not a valid yyyy-MM-dd date gives an empty string. A valid date is written out
// again, so surrounding spaces are dropped.
QString isodate(const QString &text) {
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Keeps text made only of digits, otherwise returns the given default. Empty text never matches,
// so it gets the default too.
QString code(const QString &text, const QString &def) {
    static const QRegularExpression digits("^[0-9]+$");
    return digits.match(text).hasMatch() ? text : def;
}

// Non-numeric, zero and negative ids all read as 0; for example, "-5" and "abc" both give 0.
// Spaces around the number are allowed.
qlonglong id(const QString &text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

// Binds one INI section, so each read needs only its key. Missing keys give an empty text or
// false.
class Reader {
public:
    Reader(const IniFile &ini, const char *section) : ini_(ini), section_(section) {}
    QString text(const char *key) const { return ini_.ReadString(section_, key, QString()); }
    bool flag(const char *key) const { return ini_.ReadBool(section_, key, false); }

private:
    const IniFile &ini_;
    QString section_;
};
}

QString QueryConPath() { return GetAppSubDir("log") + "QueryCon.ini"; }

BillConditions readbillconditions(bool receipt) {
    const IniFile ini(QueryConPath());
    const Reader r(ini, section(receipt));
    BillConditions c;
    c.bcheckcycle = r.flag("bcheckcycle");
    c.mname = r.text("mname");
    c.mtype = r.text("mtype");
    c.billnum = r.text("billnum");
    c.bcheckdate = r.flag("bcheckdate");
    if (c.bcheckdate) {
        c.bdate = isodate(r.text("bdate"));
        c.edate = isodate(r.text("edate"));
    }
    const QString recorded = r.text("brecorded").trimmed();
    // Only an explicit "0" means unposted. A missing value or any other value, such as "2", reads
    // as posted.
    c.brecorded = recorded == "0" ? 0 : 1;
    c.bcheckrevese = r.flag("bcheckrevese");
    c.bchecktotal = r.flag("bchecktotal");
    if (receipt) {
        c.bcheckcf = r.flag("bcheckcf");
        if (c.bcheckcf) {
            // The source code is kept only if it is all digits; its shown name is taken as stored.
            c.cfid = code(r.text("cfid"), QString());
            c.mcf = r.text("mcf");
        }
    } else {
        c.bcheckdpt = r.flag("bcheckdpt");
        if (c.bcheckdpt) {
            c.dptid = id(r.text("dptid"));
            c.dptname = r.text("dptname");
        }
        c.bcheckpjt = r.flag("bcheckpjt");
        if (c.bcheckpjt) {
            c.pjtid = id(r.text("pjtid"));
            c.pjtname = r.text("pjtname");
        }
    }
    c.bcheckbalance = r.flag("bcheckbalance");
    if (c.bcheckbalance) {
        // For issues, a bad or missing category code becomes "0"; for receipts it becomes an empty
        // string.
        c.bid = code(r.text("bid"), receipt ? QString() : QStringLiteral("0"));
        c.mbreed = r.text("mbreed");
    }
    return c;
}

void writebillconditions(bool receipt, const BillConditions &c) {
    IniFile ini(QueryConPath());
    const QString s = section(receipt);
    ini.WriteBool(s, "bcheckcycle", c.bcheckcycle);
    ini.WriteString(s, "mname", c.mname);
    ini.WriteString(s, "mtype", c.mtype);
    ini.WriteString(s, "billnum", c.billnum);
    ini.WriteBool(s, "bcheckdate", c.bcheckdate);
    // Dates, names, codes and ids are written even when their box is unchecked, so the last values
    // survive a save. The reader only takes them back while the box is checked.
    ini.WriteString(s, "bdate", c.bdate);
    ini.WriteString(s, "edate", c.edate);
    ini.WriteInteger(s, "brecorded", c.brecorded);
    ini.WriteBool(s, "bcheckrevese", c.bcheckrevese);
    ini.WriteBool(s, "bchecktotal", c.bchecktotal);
    if (receipt) {
        ini.WriteBool(s, "bcheckcf", c.bcheckcf);
        ini.WriteString(s, "mcf", c.mcf);
        ini.WriteString(s, "cfid", c.cfid);
    } else {
        ini.WriteBool(s, "bcheckdpt", c.bcheckdpt);
        ini.WriteString(s, "dptname", c.dptname);
        // Ids are written as numbers, so an unset id is stored as "0", and id() reads that back as
        // 0.
        ini.WriteString(s, "dptid", QString::number(c.dptid));
        ini.WriteBool(s, "bcheckpjt", c.bcheckpjt);
        ini.WriteString(s, "pjtname", c.pjtname);
        ini.WriteString(s, "pjtid", QString::number(c.pjtid));
    }
    ini.WriteBool(s, "bcheckbalance", c.bcheckbalance);
    ini.WriteString(s, "mbreed", c.mbreed);
    ini.WriteString(s, "bid", c.bid);
}

BillQuery billquery(const BillConditions &c, bool receipt) {
    BillQuery q;
    q.mname = c.mname;
    q.mtype = c.mtype;
    q.billnum = c.billnum;
    // Each filter is copied only while its box is checked. An unchecked one leaves the query's
    // default value.
    if (c.bcheckcycle) q.pids = c.pids;
    if (c.bcheckdate) {
        // An empty or invalid date text gives a null QDate.
        q.fromdate = QDate::fromString(c.bdate, Qt::ISODate);
        q.todate = QDate::fromString(c.edate, Qt::ISODate);
    }
    q.recorded = c.brecorded == 1;
    q.reverse = c.bcheckrevese;
    if (receipt && c.bcheckcf) q.sourcecode = c.cfid;
    if (!receipt && c.bcheckdpt) q.dptid = c.dptid;
    if (!receipt && c.bcheckpjt) q.pjtid = c.pjtid;
    if (c.bcheckbalance) q.categorycode = c.bid;
    return q;
}

SrgConditions readsrgconditions() {
    const IniFile ini(QueryConPath());
    const Reader r(ini, "srg");
    SrgConditions c;
    c.bcheckcycle = r.flag("bcheckcycle");
    c.mname = r.text("mname");
    c.mtype = r.text("mtype");
    c.bcheckbreed = r.flag("bcheckbreed");
    if (c.bcheckbreed) {
        c.cfid = code(r.text("cfid"), QString());
        c.mcf = r.text("mcf");
    }
    c.bcheckbalance = r.flag("bcheckbalance");
    if (c.bcheckbalance) {
        c.bid = code(r.text("bid"), QString());
        c.mbreed = r.text("mbreed");
    }
    return c;
}

void writesrgconditions(const SrgConditions &c) {
    IniFile ini(QueryConPath());
    const QString s = QStringLiteral("srg");
    ini.WriteBool(s, "bcheckcycle", c.bcheckcycle);
    ini.WriteString(s, "mname", c.mname);
    ini.WriteString(s, "mtype", c.mtype);
    ini.WriteBool(s, "bcheckbreed", c.bcheckbreed);
    ini.WriteString(s, "mcf", c.mcf);
    ini.WriteString(s, "cfid", c.cfid);
    ini.WriteBool(s, "bcheckbalance", c.bcheckbalance);
    ini.WriteString(s, "mbreed", c.mbreed);
    ini.WriteString(s, "bid", c.bid);
}

StockFilter stockfilter(const SrgConditions &c, int imbilltype) {
    StockFilter f;
    // The source box wins over the period box. With both checked, the kind is Lots, yet byperiod
    // and pid still follow the period box.
    f.kind = c.bcheckbreed ? StockFilter::Kind::Lots
             : c.bcheckcycle ? StockFilter::Kind::Closed
                             : StockFilter::Kind::Current;
    f.byperiod = c.bcheckcycle;
    f.pid = c.bcheckcycle ? c.pid : 0;
    f.mname = c.mname.trimmed();
    f.mtype = c.mtype.trimmed();
    if (c.bcheckbreed) f.cfcode = c.cfid;
    if (c.bcheckbalance) f.bcode = c.bid;
    f.imbilltype = imbilltype;
    return f;
}
