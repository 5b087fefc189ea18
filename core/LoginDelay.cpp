#include "LoginDelay.h"

#include "DataProcess.h"
#include "IniFile.h"
#include "ProgramLog.h"

#include <algorithm>
#include <utility>

using namespace std::chrono;

namespace {
const QString kSection = "LoginDelay";
}

LoginDelay::LoginDelay(Clock clock, File file) : clock_(std::move(clock)), file_(std::move(file)) {}

QString LoginDelay::workstationFile() { return GetAppSubDir("log") + "logindelay.ini"; }

milliseconds LoginDelay::after(int failures) {
    constexpr int kFree = 2;
    constexpr milliseconds kFirst{1000}, kMost{5000};
    if (failures <= kFree) return milliseconds(0);
    const int doublings = std::min(failures - kFree - 1, 3);  // past the cap already at three
    return std::min(kFirst * (1 << doublings), kMost);
}

qint64 LoginDelay::now() const { return duration_cast<milliseconds>(clock_().time_since_epoch()).count(); }

LoginDelay::Count LoginDelay::read() const {
    Count kept;
    try {
        const IniFile ini(file_());
        kept.failures = std::max(0, ini.ReadInteger(kSection, "Failures", 0));
        kept.last = ini.ReadString(kSection, "LastFailure", "0").toLongLong();
    } catch (const std::exception &e) {
        if (const QString refused = writeToLog(QStringLiteral("登录失败次数的记录无法读取：") + e.what());
            !refused.isEmpty())
            qWarning("%s (%s)", e.what(), qUtf8Printable(refused));
    }
    return kept.last > own_.last ? kept : own_;
}

void LoginDelay::write(const Count &count) {
    own_ = count;
    try {
        IniFile ini(file_(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ini.WriteInteger(kSection, "Failures", count.failures);
        ini.WriteString(kSection, "LastFailure", QString::number(count.last));
    } catch (const std::exception &e) {
        if (const QString refused = writeToLog(QStringLiteral("登录失败次数的记录无法写入：") + e.what());
            !refused.isEmpty())
            qWarning("%s (%s)", e.what(), qUtf8Printable(refused));
    }
}

void LoginDelay::failed() { write({read().failures + 1, now()}); }

void LoginDelay::succeeded() { write({0, std::max(now(), read().last + 1)}); }

milliseconds LoginDelay::remaining() const {
    const Count count = read();
    if (count.failures == 0) return milliseconds(0);
    // A clock set back counts as no time passed.
    const milliseconds passed(std::max<qint64>(0, now() - count.last));
    return std::max(after(count.failures) - passed, milliseconds(0));
}

LoginDelay &workstationLoginDelay() {
    static LoginDelay delay;
    return delay;
}
