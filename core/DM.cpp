/*
 * Implements the data module's connection, transaction handling, statement running, paged reads
 * and change-log writes. A statement runs through runstatement, which switches to the account set
 * and either joins the caller's open transaction or opens one of its own. Failures pass through
 * failed(), which keeps a reason for lastError, and messages raised during a transaction wait in
 * notices_ until endtransaction shows them. writedelta turns a change log into bound insert,
 * update and delete statements, each conditioned on the values read. ApplyUpdateDelta and
 * ApplyUpdateMD wrap it with rule checks and all-or-nothing transactions.
 */
#include "DM.h"

#include "AccountSetAdmin.h"
#include "AccountSetSchema.h"
#include "Base_C.h"
#include "CipherSettings.h"
#include "DataProcess.h"
#include "DbError.h"
#include "EAbort.h"
#include "Executesql.h"
#include "IniFile.h"
#include "LinkSettings.h"
#include "Messages.h"
#include "OldValues.h"
#include "OpenSql.h"
#include "OwnFile.h"
#include "ProgramLog.h"
#include "RowStream.h"
#include "SaveRules.h"
#include "SetHold.h"
#include "frmconst.h"

#include <QCoreApplication>
#include <QDir>

namespace {
const QString kCaption = "提示...";

bool safeName(const QString &name) { return Dialect::isSafeIdentifier(name); }
}

// Registers the column titles with Dialect and routes a lost account set on the connection to
// accountsetlost.
TrmtDM::TrmtDM(QObject *parent) : QObject(parent), tempqry(&ADOCon) {
    Dialect::setColumnTitles(columnTitle);
    ADOCon.setSetLostHandler([this](const QString &dbname) { accountsetlost(dbname); });
}

TrmtDM::~TrmtDM() = default;

void TrmtDM::DataModuleCreate() {
    const QString path = GetAppSubDir("log") + "adolinksetting.ini";
    // With no settings file the module stays unconnected and DataModuleCreate returns without
    // opening anything.
    if (!OwnFile::exists(path)) {
        showMessage(MsgKind::Information, kCaption,
                    "系统首次运行先在“连接”中设置好正确参数才能与数据库相连，再退出系统重新运行！");
        bconnected = false;
        return;
    }
    const IniFile ini(path);
    const LinkSettings link = readLinkSettings(ini);
    servername = link.serverName;
    accname = link.appName;
    ADOCon.close();
    keepConnection_ = link.keepConnection;
    loginPrompt_ = link.loginPrompt;
    // A securityInfo of "False" means no password is used, so the stored text is not deciphered.
    const std::optional<QString> password = link.securityInfo == "False" ? QString() : DecipherPassword(link.password);
    if (!password) {
        // Never an attempt with a password that is not the one saved.
        showMessage(MsgKind::Warning, kCaption, undecipherablePassword());
        bconnected = false;
        return;
    }
    // A time-out that is no integer ends start-up here with the conversion error, which names the file.
    ConnectionSettings settings;
    try {
        settings = connectionSettings(link, *password, GetAppSubDir("Database"));
    } catch (const std::invalid_argument &e) {
        throw std::invalid_argument(
            (QStringLiteral("连接设置文件 %1：").arg(QDir::toNativeSeparators(path)) + e.what()).toStdString());
    }
    try {
        ADOCon.open(settings);
        bconnected = true;
        removeLeftoverDatabases(ADOCon);
    } catch (const std::exception &e) {
        // The program's own refusals name the file and say why; the engine's
        // words go to the log.
        const QString reason = QString::fromUtf8(e.what());
        const QString refused = writeToLog(QStringLiteral("连接数据库时出错：") + reason);
        QString shown = reason;
        // Only engine errors are hidden behind the log's path; if the log could not be written,
        // the reason is shown together with why the log failed.
        if (dynamic_cast<const EngineError *>(&e))
            shown = refused.isEmpty() ? QStringLiteral("详细原因已记入日志文件 %1").arg(programLogFile())
                                      : QStringLiteral("%1（日志文件没有写入：%2）").arg(reason, refused);
        showMessage(MsgKind::Information, kCaption, QStringLiteral("连接数据库时出错！！！\n") + shown);
        bconnected = false;
    }
}

// Always true; a failed switch throws, and no caller sees false.
bool TrmtDM::OpenindicatinnDB(const QString &DBname) {
    ADOCon.switchDatabase(DBname);
    return true;
}

void TrmtDM::BeginTrans() {
    // Clearing lastError and writelost here lets both describe only the transaction now beginning.
    lastError_.clear();
    writelost_ = false;
    waitingfor([&] { ADOCon.beginTransaction(); });
}

TrmtDM::Transaction::Transaction(TrmtDM &dm, Undo undo) : dm_(dm), undo_(undo) {
    dm_.BeginTrans();
    // Whole turns off per-statement savepoints for the transaction's life; end() turns them back
    // on.
    if (undo_ == Undo::Whole) dm_.ADOCon.setStatementSavepoints(false);
}

TrmtDM::Transaction::~Transaction() {
    // After commit() the scope is closed, so the destructor rolls back only work that was never
    // committed.
    if (!open_) return;
    end();
    try {
        dm_.RollbackTrans();
    } catch (...) {
        // Kept for lastError by RollbackTrans; a destructor cannot pass it on.
    }
}

void TrmtDM::Transaction::end() {
    // Marked closed before the commit or rollback runs, so a throwing commit is not followed by a
    // second rollback from the destructor.
    open_ = false;
    if (undo_ == Undo::Whole) dm_.ADOCon.setStatementSavepoints(true);
}

bool TrmtDM::Transaction::commit() {
    // A second commit gives false without touching the connection.
    if (!open_) return false;
    end();
    try {
        dm_.CommitTrans();
        return true;
    } catch (...) {
        // CommitTrans kept the reason; the connection ended the transaction.
        return false;
    }
}

void TrmtDM::CommitTrans() { endtransaction(&Connection::commit); }

void TrmtDM::RollbackTrans() { endtransaction(&Connection::rollback); }

void TrmtDM::endtransaction(void (Connection::*end)()) {
    // Held messages are shown on both paths, after the transaction has ended, so no box opens
    // while its locks are held; the failure is rethrown afterwards.
    try {
        (ADOCon.*end)();
    } catch (...) {
        failed(std::current_exception());
        shownotices();
        throw;
    }
    shownotices();
}

void TrmtDM::notify(MsgKind kind, const QString &text) {
    notices_.append({kind, text});
    // Outside a transaction the notice is shown at once.
    if (!IntransAction()) shownotices();
}

void TrmtDM::shownotices() {
    // The list is emptied before any box is shown, so shownotices never shows a notice twice.
    const auto notices = std::exchange(notices_, {});
    for (const auto &[kind, text] : notices) showMessage(kind, QString(), text);
}

QString TrmtDM::userreason(const QString &engineMessage) {
    if (Dialect::deadlocked(engineMessage))
        return QStringLiteral("这项操作与其他工作站的操作互相等待，数据库撤销了这项操作，什么都没有保存，请再试一次。");
    if (Dialect::lockTimedOut(engineMessage))
        return QStringLiteral("帐套的数据正被其他工作站的操作占用，等待超时，这项操作没有完成，请稍后再试。");
    return engineMessage;
}

void TrmtDM::failed(const std::exception_ptr &error) {
    // A LostWrite also sets writelost; a DbError goes through userreason; an EAbort keeps the
    // previous lastError; another exception gives its what() text.
    try {
        std::rethrow_exception(error);
    } catch (const LostWrite &e) {
        lastError_ = e.message();
        writelost_ = true;
    } catch (const DbError &e) {
        lastError_ = userreason(e.message());
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        lastError_ = QString::fromStdString(e.what());
    } catch (...) {
    }
}

Query *TrmtDM::newquery() { return new Query(&ADOCon); }

bool TrmtDM::IntransAction() const { return ADOCon.inTransaction(); }

bool TrmtDM::execsql(const QString &sql) { return execsqlrows(sql) >= 0; }

int TrmtDM::execsqlrows(const QString &sql) {
    const TransientQuery q(newquery());
    Texecsql command(q.get(), sql);
    // aexecsql points at the command only while it runs and is reset afterwards.
    aexecsql = &command;
    const int result = runstatement(sql, &command.FexecsqlException, [&] {
        command.Execute();
        return q->RowsAffected();
    });
    aexecsql = nullptr;
    return result;
}

bool TrmtDM::execbound(const QString &sql, const QVariantList &params) { return execboundrows(sql, params) >= 0; }

bool TrmtDM::execbound(const Statement &statement, const QVariantList &params) {
    return execboundrows(statement, params) >= 0;
}

int TrmtDM::execboundrows(const Statement &statement, const QVariantList &params) {
    return runstatement(statement.sql(), nullptr, [&] { return ADOCon.exec(statement, params); });
}

int TrmtDM::execwrittenrows(const Statement &statement, const QVariantList &params, DataPacket &written) {
    return runstatement(statement.sql(), nullptr, [&] {
        written = ADOCon.written(statement, params);
        return int(written.rowCount());
    });
}

int TrmtDM::execboundrows(const QString &sql, const QVariantList &params) {
    return runstatement(sql, nullptr, [&] { return ADOCon.exec(sql, params); });
}

template <class Work> int TrmtDM::runstatement(const QString &sql, const std::exception_ptr *reason, Work work) {
    // The account set is made current before every statement; a failed switch throws out of
    // runstatement itself.
    OpenindicatinnDB(accdbname);
    // A reason the command kept for itself, as Texecsql does, is preferred over the exception
    // caught; an empty one records nothing.
    const auto why = [&] { return reason ? *reason : std::current_exception(); };
    if (!IntransAction()) {
        try {
            Transaction t(*this);
            const int rows = work();
            // A row count below zero is reported as 0, so -1 always means failure: a statement
            // changing 3 rows gives 3, one whose count reads -1 gives 0.
            return t.commit() ? std::max(rows, 0) : -1;
        } catch (...) {
            if (const std::exception_ptr e = why()) failed(e);
            return -1;
        }
    }
    try {
        return std::max(work(), 0);
    } catch (...) {
        if (const std::exception_ptr e = why()) failed(e);
        notify(MsgKind::Information, "数据数据出错：" + sql);
        return -1;
    }
}

// Paged reads

QString TrmtDM::buildtablepagetext(const QString &TableName, const QString &keyField, const QString &condition) const {
    return "select * from " + TableName + " where " + condition + " order by " + keyField;
}

QString TrmtDM::buildsqlpagetext(const QString &strSql, const QString &orderkeyfield, const QString &condition) const {
    return strSql + " where " + condition + " order by " + orderkeyfield;
}

bool TrmtDM::loadpagedata(ClientDataSet &dataset, RowStream &rows, int pagesize) {
    dataset.setData(rows.take(pagesize));
    return true;
}

bool TrmtDM::appendpagedata(ClientDataSet &page, ClientDataSet &result) {
    result.AppendData(page.Data());
    return true;
}

bool TrmtDM::clearpagedata(ClientDataSet &dataset) {
    dataset.Close();
    return true;
}

// Takes the pages one after another from one select that the engine streams,
// so that a long read costs one round trip to the server, not one a page; the
// message loop runs between pages. Every row comes once, in the select's
// order, also where the key repeats across a page boundary.
DataPacket TrmtDM::pagedread(const QString &keyField, const QString &statement, int pagesize) {
    // A page size of 0 or less becomes 1, so each pass reads at least one row.
    pagesize = std::max(pagesize, 1);
    const TransientDataSet page(createclientdataset());
    const TransientDataSet result(createclientdataset());
    OpenindicatinnDB(accdbname);
    RowStream rows(ADOCon, statement);
    for (;;) {
        loadpagedata(*page, rows, pagesize);
        // A short page ends the read: with a page size of 20 and 45 rows the pages hold 20, 20 and
        // 5; with exactly 40, a third, empty page ends it.
        const bool full = page->RecordCount() >= pagesize;
        // The key field is checked only on a full page, since only then does another page follow.
        if (full && page->fieldIndex(keyField) < 0) throw DbError("key field not in the result: " + keyField);
        appendpagedata(*page, *result);
        if (!full) break;
        clearpagedata(*page);
        // User input is left out, so the user cannot act on the data module while the read is
        // still going.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    DataPacket whole = result->takeData();
    rows.settle(whole);
    return whole;
}

DataPacket TrmtDM::gettabledata(const QString &TableName, const QString &keyField, const QString &ssql, int Maxrec) {
    return pagedread(keyField, buildtablepagetext(TableName, keyField, ssql), Maxrec);
}

DataPacket TrmtDM::getsqldata(const QString &strSql, const QString &orderkeyfield, const QString &keyField,
                              const QString &strcon, int maxrec) {
    return pagedread(keyField, buildsqlpagetext(strSql, orderkeyfield, strcon), maxrec);
}

DataPacket TrmtDM::GetLargeData(const QString &cmdstr, int Rcount) {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    q->setSql(cmdstr);
    // MaxRecords caps the rows read in one open; this read runs outside any transaction.
    q->MaxRecords = Rcount;
    q->Open();
    return q->Data();
}

int TrmtDM::getrecordcount(const QString &sql) {
    const TransientQuery q(newquery());
    Topensql command(q.get(), sql);
    aopensql = &command;
    // No database switch happens here, so the count runs on whichever database is current.
    command.Execute();
    aopensql = nullptr;
    return q->RecordCount();
}

// Change-log writes

// Each row is written only while the stored row still holds what this
// workstation read of it: an update compares the old values of the columns it
// changes, a delete those of every column, and each must change exactly one
// row. Otherwise another workstation changed or removed the row meanwhile.
TrmtDM::DeltaWrite TrmtDM::writedelta(const DataPacket &delta, const QString &table, const QString &keyField,
                                      int *statements) {
    // A null change log writes nothing and counts as done.
    if (delta.isNull()) return DeltaWrite::Done;
    const QStringList columns = ADOCon.columns(table);
    QVector<bool> marked(delta.fields.size());
    // Only fields that pass Dialect's identifier check and that the table has (case aside) are
    // written; every other field of the log is ignored.
    for (int i = 0; i < delta.fields.size(); ++i)
        marked[i] = safeName(delta.fields[i].name) && columns.contains(delta.fields[i].name, Qt::CaseInsensitive);
    const int key = delta.fieldIndex(keyField);
    const auto name = [&](int i) { return delta.fields[i].name.trimmed(); };
    const PacketRow *old = nullptr;
    for (const PacketRow &row : delta.rows) {
        QString sql;
        QVariantList params;
        QStringList where;
        switch (row.status) {
        // A modified row arrives as its old values followed by its new ones; the old row is
        // remembered for the new one's conditions.
        case RowStatus::ModifiedOld: old = &row; continue;
        case RowStatus::ModifiedNew: {
            QStringList assignments;
            QVariantList values;
            for (int i = 0; i < delta.fields.size(); ++i) {
                // Without change bits for a field, any non-null value counts as changed.
                const bool changed = i < row.changed.size() ? row.changed.testBit(i) : !isNullValue(row.values[i]);
                if (!marked[i] || !changed) continue;
                assignments << name(i) + "=?";
                values << row.values[i];
                // Each changed column adds a condition that the stored column still holds its old
                // value.
                if (old) holds(ADOCon.dialect(), name(i), old->values[i], where, params);
            }
            // A modified row that changes no writable column is skipped.
            if (assignments.isEmpty()) continue;
            // With no old row or no key column there is nothing to match the stored row by, so the
            // save stops as Changed.
            if (!old || key < 0) return DeltaWrite::Changed;
            where.prepend(keyField + "=?");
            params.prepend(old->values[key]);
            sql = "update " + table + " set " + assignments.join(",") + " where " + where.join(" and ");
            // The final order matches the ? marks: new values first, then the old key, then the
            // old values from holds, so "set a=?,b=? where key=? and …" binds new a, new b, old
            // key, then the compared values.
            params = values + params;
            break;
        }
        case RowStatus::Inserted: {
            QStringList names, marks;
            for (int i = 0; i < delta.fields.size(); ++i)
                if (marked[i] && !isNullValue(row.values[i])) {
                    names << name(i);
                    marks << "?";
                    params << row.values[i];
                }
            if (names.isEmpty()) continue;
            sql = "insert into " + table + "(" + names.join(",") + ") values(" + marks.join(",") + ")";
            break;
        }
        case RowStatus::Deleted:
            if (key < 0) return DeltaWrite::Changed;
            holds(ADOCon.dialect(), keyField, row.values[key], where, params);
            for (int i = 0; i < delta.fields.size(); ++i)
                if (marked[i] && i != key && delta.fields[i].type != FieldType::Blob)
                    holds(ADOCon.dialect(), name(i), row.values[i], where, params);
            sql = "delete from " + table + " where " + where.join(" and ");
            break;
        case RowStatus::Unmodified: continue;
        }
        const int rows = ADOCon.exec(sql, params);
        // Counted before the row check, so ApplyUpdateDelta's statements > 0 sees every statement
        // that ran.
        ++*statements;
        if (rows != 1) {
            // An insert that changed no row is a failure with no reason set; an update or delete
            // that did not hit exactly one row means the row changed elsewhere.
            if (row.status == RowStatus::Inserted) return DeltaWrite::Failed;
            lastError_ = kChangedElsewhere;
            return DeltaWrite::Changed;
        }
    }
    return DeltaWrite::Done;
}

bool TrmtDM::done(DeltaWrite written) {
    if (written == DeltaWrite::Changed) changedelsewhere_ = true;
    return written == DeltaWrite::Done;
}

bool TrmtDM::ApplyUpdateDelta(const DataPacket &delta, const QString &TableName, const QString &KeyField) {
    return ApplyUpdateDelta(delta, TableName, KeyField, [] { return true; });
}

bool TrmtDM::ApplyUpdateDelta(const DataPacket &delta, const QString &TableName, const QString &KeyField,
                              const std::function<bool()> &more) {
    // The refusal is cleared first, so an early false here leaves no reason from a previous save.
    saverefusal_.clear();
    if (delta.isNull()) return false;
    OpenindicatinnDB(accdbname);
    // Leaves before any transaction when the names are refused or there are no rows.
    if (!safeName(TableName) || !safeName(KeyField) || delta.rows.isEmpty()) return false;
    int statements = 0;
    changedelsewhere_ = false;
    const SaveRules rules = SaveRules::ofchangelog(*this, delta, TableName);
    const auto work = [&] {
        // && stops at the first false: locks and rules, the writes, at least one statement,
        // more(), then the after-write rules; a log of unmodified rows only gives false and is
        // rolled back.
        return keeps(rules.lockandcheck(*this)) && done(writedelta(delta, TableName, KeyField, &statements))
            && statements > 0 && more() && keeps(rules.check(SaveRules::When::AfterWrites));
    };
    // With no open transaction it runs as a whole-transaction unit; inside the caller's a throw
    // becomes false, and the caller rolls back.
    if (!IntransAction()) return runInTransaction(work);
    try {
        return work();
    } catch (...) {
        failed(std::current_exception());
        return false;
    }
}

bool TrmtDM::keeps(const QString &refusal) {
    // An empty refusal means the rule let the save through.
    if (refusal.isEmpty()) return true;
    saverefusal_ = refusal;
    lastError_ = refusal;
    return false;
}

bool TrmtDM::ApplyUpdateMD(const DataPacket &Mdelta, const QString &MtableName, const QString &MkeyField,
                           const DataPacket &Ddelta, const QString &DtableName, const QString &DkeyField) {
    // A null log writes nothing, but true still needs the detail log to hold rows, so a
    // header-only log gives false and rolls back.
    if (Mdelta.isNull() && Ddelta.isNull()) return false;
    OpenindicatinnDB(accdbname);
    if (!safeName(MtableName) || !safeName(MkeyField) || !safeName(DtableName) || !safeName(DkeyField)) return false;
    int statements = 0;
    changedelsewhere_ = false;
    return runInTransaction([&] {
        return done(writedelta(Mdelta, MtableName, MkeyField, &statements))
            && done(writedelta(Ddelta, DtableName, DkeyField, &statements)) && Ddelta.rowCount() > 0;
    });
}

int TrmtDM::existsrow(const QString &table, const QString &keyfield, qlonglong id) {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    // The id is formatted into the statement text; the result is 1 for any matching row and 0
    // otherwise.
    Topensql command(q.get(), "select * from " + table + " where " + keyfield + "=" + QString::number(id));
    command.Execute();
    return q->RecordCount() >= 1 ? 1 : 0;
}

int TrmtDM::existsrowtwo(const QString &table, const QString &keyfield1, const QString &keyfield2, qlonglong id1,
                         qlonglong id2) {
    OpenindicatinnDB(accdbname);
    const TransientQuery q(newquery());
    Topensql command(q.get(), "select * from " + table + " where " + keyfield1 + "=" + QString::number(id1) + " and "
                                  + keyfield2 + "=" + QString::number(id2));
    command.Execute();
    return q->RecordCount() >= 1 ? 1 : 0;
}
