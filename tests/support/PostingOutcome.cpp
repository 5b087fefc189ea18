/*
 * Sorts each posting, cancelling or save result into a counter by the data module's reason text.
 * It also merges the tallies of several instances and carries them through printed text, so a
 * parent process can read a child's outcome. text() and parse() share one line format; parse also
 * counts the error lines and rejects output whose count disagrees. PostingLatency has its own
 * "latency" lines, which may appear any number of times.
 */
#include "PostingOutcome.h"

#include <QRegularExpression>

void PostingOutcome::count(bool ok, const QString &reason) {
    // These local lists hide the member named moved, so the counter below is reached through
    // this->moved.
    static const QStringList moved{"此票据已在别处记帐！", "此票据已在别处反记帐！"};
    static const QStringList closed{"不允许审核非本期的票据！！！", "不允许反审核结转过的票据！！！"};
    // Reasons are matched as exact strings or fixed prefixes. Any reason not listed becomes an
    // error, with a placeholder text when the reason is empty.
    if (ok) ++this->moved;
    else if (moved.contains(reason)) ++alreadymoved;
    else if (closed.contains(reason)) ++periodclosed;
    else if (reason == "此票据已在别处修改！") ++changedelsewhere;
    // The return cap is checked when the return posts; a return written while
    // other instances' returns of its line were still unposted can lose that race.
    else if (reason.startsWith("退回数量(") && reason.contains(")超过了原票据该项余下的数量(")) ++returnedelsewhere;
    // A return and the bill it returns never move apart: one instance posts a
    // return while another cancels its bill, or the other way round.
    else if (reason.startsWith("所退的票据(") || reason.startsWith("此票据已有记帐的退货票据(")) ++returnedelsewhere;
    else errors << (reason.isEmpty() ? QString("failed without a reason") : reason);
}

void PostingOutcome::count(TrmtDM::BillWrite saved, const QString &reason) {
    if (saved == TrmtDM::BillWrite::Done) ++edited;
    else if (saved == TrmtDM::BillWrite::Posted) ++alreadymoved;
    else if (saved == TrmtDM::BillWrite::Changed) ++changedelsewhere;
    else errors << "saving a bill: " + (reason.isEmpty() ? QString("failed without a reason") : reason);
}

PostingOutcome &PostingOutcome::operator+=(const PostingOutcome &other) {
    moved += other.moved;
    edited += other.edited;
    alreadymoved += other.alreadymoved;
    periodclosed += other.periodclosed;
    changedelsewhere += other.changedelsewhere;
    returnedelsewhere += other.returnedelsewhere;
    errors << other.errors;
    return *this;
}

QString PostingOutcome::text() const {
    QString t = QString("moved %1 edited %2 already-moved %3 period-closed %4 changed-elsewhere %5 returned-elsewhere %6 errors %7\n")
                    .arg(moved)
                    .arg(edited)
                    .arg(alreadymoved)
                    .arg(periodclosed)
                    .arg(changedelsewhere)
                    .arg(returnedelsewhere)
                    .arg(errors.size());
    // Newlines in a reason become spaces, so each error stays on one line that parse can find.
    for (const QString &e : errors) t += "error: " + QString(e).replace('\n', ' ') + "\n";
    return t;
}

std::optional<PostingOutcome> PostingOutcome::parse(const QString &printed) {
    // The match is not anchored, so the counts may sit among the instance's other output.
    static const QRegularExpression counts("moved (\\d+) edited (\\d+) already-moved (\\d+) period-closed (\\d+) "
                                           "changed-elsewhere (\\d+) returned-elsewhere (\\d+) errors (\\d+)");
    const QRegularExpressionMatch m = counts.match(printed);
    if (!m.hasMatch()) return std::nullopt;
    PostingOutcome o;
    o.moved = m.captured(1).toInt();
    o.edited = m.captured(2).toInt();
    o.alreadymoved = m.captured(3).toInt();
    o.periodclosed = m.captured(4).toInt();
    o.changedelsewhere = m.captured(5).toInt();
    o.returnedelsewhere = m.captured(6).toInt();
    for (const QString &l : printed.split('\n'))
        if (l.startsWith("error: ")) o.errors << l.mid(7);
    // If an error line is missing or extra, for example "errors 2" with only one "error: " line,
    // the whole outcome is rejected.
    if (o.errors.size() != m.captured(7).toInt()) return std::nullopt;
    return o;
}

QString PostingLatency::text() const { return QString("latency %1 %2").arg(total).arg(waited); }

QVector<PostingLatency> PostingLatency::parse(const QString &printed) {
    // The pattern is anchored to each line: "latency 120 30" gives total 120 and waited 30, so
    // work() is 90.
    static const QRegularExpression line("^latency (\\d+) (\\d+)$", QRegularExpression::MultilineOption);
    QVector<PostingLatency> all;
    for (auto m = line.globalMatch(printed); m.hasNext();) {
        const QRegularExpressionMatch l = m.next();
        all << PostingLatency{l.captured(1).toLongLong(), l.captured(2).toLongLong()};
    }
    return all;
}
