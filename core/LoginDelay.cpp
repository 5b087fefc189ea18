/*
 * Keeps the count of failed password checks in a small ini text shared by the workstation's
 * instances; every step goes through change, which edits it under the file lock and falls back on
 * own_ when the file fails. A try follows claim, then one of failed, succeeded or unchecked;
 * claimed_ holds the count's starts at the claim, so the later call can tell whether the count
 * started again meanwhile.
 */
#include "LoginDelay.h"

#include "DataProcess.h"
#include "OwnFile.h"
#include "ProgramLog.h"

#include <QStringList>
#include <algorithm>
#include <utility>

using namespace std::chrono;

namespace {

const QString kSection = QStringLiteral("[LoginDelay]");
constexpr qint64 kMostBytes = 4096;  // more than the file ever holds

// writeToLog gives back a non-empty text when the log cannot be written; then the error goes to
// qWarning instead.
void logRefusal(const QString &what, const std::exception &e) {
    if (const QString refused = writeToLog(what + QString::fromUtf8(e.what())); !refused.isEmpty())
        qWarning("%s (%s)", e.what(), qUtf8Printable(refused));
}

// The value of a key of the file's one section, as the ini files of the
// program are written; 0 when it is missing or no number.
qint64 valueOf(const QStringList &lines, const QString &key) {
    bool inSection = false;
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        // Every section line resets inSection, so keys of other sections are skipped; toLongLong
        // gives 0 for no number.
        if (t.startsWith('[')) inSection = t.compare(kSection, Qt::CaseInsensitive) == 0;
        else if (inSection && t.section('=', 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return t.section('=', 1).trimmed().toLongLong();
    }
    return 0;
}

}  // namespace

LoginDelay::LoginDelay(Clock clock, File file) : clock_(std::move(clock)), file_(std::move(file)) {}

QString LoginDelay::workstationFile() { return GetAppSubDir("log") + "logindelay.ini"; }

milliseconds LoginDelay::after(int failures) {
    constexpr int kFree = 2;
    constexpr milliseconds kFirst{1000}, kMost{5000};
    if (failures <= kFree) return milliseconds(0);
    // Example: 3 failures wait 1000 ms, 4 wait 2000, 5 wait 4000, and 6 or more reach the 5000
    // cap; the min keeps the shift small.
    const int doublings = std::min(failures - kFree - 1, 3);  // past the cap already at three
    return std::min(kFirst * (1 << doublings), kMost);
}

qint64 LoginDelay::now() const { return duration_cast<milliseconds>(clock_().time_since_epoch()).count(); }

LoginDelay::Count LoginDelay::parse(const QByteArray &bytes) {
    const QStringList lines = QString::fromUtf8(bytes).split('\n');
    const qint64 failures = valueOf(lines, "Failures");
    // Clamping keeps a hand-edited count nonnegative and within int.
    return {int(std::clamp<qint64>(failures, 0, 1 << 20)), valueOf(lines, "LastFailure"), valueOf(lines, "Starts")};
}

QByteArray LoginDelay::text(const Count &count) {
    return QStringLiteral("%1\nFailures=%2\nLastFailure=%3\nStarts=%4\n")
        .arg(kSection)
        .arg(count.failures)
        .arg(count.last)
        .arg(count.starts)
        .toUtf8();
}

LoginDelay::Count LoginDelay::read() const {
    try {
        const std::optional<QByteArray> bytes = OwnFile::readLocked(file_(), kMostBytes);
        return bytes ? parse(*bytes) : Count();
    } catch (const std::exception &e) {
        logRefusal(QStringLiteral("登录失败次数的记录无法读取："), e);
        return own_;
    }
}

void LoginDelay::change(const std::function<bool(Count &)> &apply) {
    bool applied = false;
    try {
        OwnFile::updateLocked(file_(), QFileDevice::ReadOwner | QFileDevice::WriteOwner, kMostBytes,
                              [&](const QByteArray &bytes) -> std::optional<QByteArray> {
                                  Count count = parse(bytes);
                                  // Marks that the change reaches own_ below, so the catch block
                                  // does not apply it a second time.
                                  applied = true;
                                  const bool changed = apply(count);
                                  own_ = count;
                                  // Nothing to write: the file is left as it was read.
                                  if (!changed) return std::nullopt;
                                  return text(count);
                              });
    } catch (const std::exception &e) {
        logRefusal(QStringLiteral("登录失败次数的记录无法写入："), e);
        if (applied) return;  // own_ holds the change already
        Count count = own_;
        if (apply(count)) own_ = count;
    }
}

milliseconds LoginDelay::waitOf(const Count &count) const {
    if (count.failures == 0) return milliseconds(0);
    // A clock set back counts as no time passed.
    const milliseconds passed(std::max<qint64>(0, now() - count.last));
    // Example: 4 failures, the last 1500 ms ago: 2000 - 1500 leaves 500 ms.
    return std::max(after(count.failures) - passed, milliseconds(0));
}

milliseconds LoginDelay::claim() {
    milliseconds wait(0);
    change([&](Count &count) {
        wait = waitOf(count);
        if (wait.count() > 0) return false;
        // The try counts as failed in advance, so an instance that stops before failed() still
        // leaves it counted.
        ++count.failures;
        // max keeps the time from moving back when this clock is behind the stored one.
        count.last = std::max(count.last, now());
        claimed_ = count.starts;
        return true;
    });
    return wait;
}

void LoginDelay::failed() {
    change([&](Count &count) {
        // Counted when admitted, unless the count started again since.
        if (claimed_ != count.starts) ++count.failures;
        count.last = std::max(count.last, now());
        return true;
    });
    claimed_.reset();
}

void LoginDelay::succeeded() {
    change([&](Count &count) {
        count.failures = 0;
        // Bumping starts makes earlier claims stale, so their failed() counts afresh and their
        // unchecked() gives nothing back.
        ++count.starts;
        return true;
    });
    claimed_.reset();
}

void LoginDelay::unchecked() {
    if (!claimed_) return;
    change([&](Count &count) {
        // Nothing to give back when the count started again or is already zero.
        if (claimed_ != count.starts || count.failures == 0) return false;
        --count.failures;
        return true;
    });
    claimed_.reset();
}

milliseconds LoginDelay::remaining() const { return waitOf(read()); }

LoginDelay &workstationLoginDelay() {
    // A function-local static: one count per process, built on first use.
    static LoginDelay delay;
    return delay;
}
