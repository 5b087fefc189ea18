#include "PostingOutcome.h"

#include <QRegularExpression>

void PostingOutcome::count(bool ok, const QString &reason) {
    static const QStringList moved{"此票据已在别处记帐！", "此票据已在别处反记帐！"};
    static const QStringList closed{"不允许审核非本期的票据！！！", "不允许反审核结转过的票据！！！"};
    if (ok) ++this->moved;
    else if (moved.contains(reason)) ++alreadymoved;
    else if (closed.contains(reason)) ++periodclosed;
    else errors << (reason.isEmpty() ? QString("failed without a reason") : reason);
}

PostingOutcome &PostingOutcome::operator+=(const PostingOutcome &other) {
    moved += other.moved;
    alreadymoved += other.alreadymoved;
    periodclosed += other.periodclosed;
    errors << other.errors;
    return *this;
}

QString PostingOutcome::text() const {
    QString t = QString("moved %1 already-moved %2 period-closed %3 errors %4\n")
                    .arg(moved).arg(alreadymoved).arg(periodclosed).arg(errors.size());
    for (const QString &e : errors) t += "error: " + QString(e).replace('\n', ' ') + "\n";
    return t;
}

std::optional<PostingOutcome> PostingOutcome::parse(const QString &printed) {
    const QRegularExpressionMatch m =
        QRegularExpression("moved (\\d+) already-moved (\\d+) period-closed (\\d+) errors (\\d+)").match(printed);
    if (!m.hasMatch()) return std::nullopt;
    PostingOutcome o;
    o.moved = m.captured(1).toInt();
    o.alreadymoved = m.captured(2).toInt();
    o.periodclosed = m.captured(3).toInt();
    for (const QString &l : printed.split('\n'))
        if (l.startsWith("error: ")) o.errors << l.mid(7);
    if (o.errors.size() != m.captured(4).toInt()) return std::nullopt;
    return o;
}
