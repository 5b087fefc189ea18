/*
 * Tests showException, which turns a caught exception into a message box and a log entry. A
 * standard exception's text goes unchanged into one error box and into the log. The silent EAbort
 * produces neither a box nor a log entry. A thrown value that is not an exception still gives one
 * error box and is logged as 未知错误. Each test uses its own TempProgramFolder, so the log starts
 * absent, and a MessageRecorder that captures the boxes instead of showing them.
 */
#include "Application.h"
#include "EAbort.h"
#include "MessageRecorder.h"
#include "ProgramLog.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Returns an empty string when the log cannot be opened, so the EAbort test passes both when no
// log file was written and when it is empty.
QString logged() {
    QFile log(programLogFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}
}

TEST(ShowException, AnErrorShowsItsTextInTheErrorBoxAndTheLog) {
    const TempProgramFolder folder;
    MessageRecorder messages;
    showException(std::make_exception_ptr(std::runtime_error("数据数据出错：SELECT 1")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.shown[0].text, "数据数据出错：SELECT 1");
    EXPECT_TRUE(logged().contains(lastGuardEntry("数据数据出错：SELECT 1"))) << logged().toStdString();
}

TEST(ShowException, TheSilentAbortShowsAndLogsNothing) {
    const TempProgramFolder folder;
    MessageRecorder messages;
    showException(std::make_exception_ptr(EAbort()));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(logged(), "");
}

TEST(ShowException, AnythingElseThrownStillShowsAnErrorBoxAndIsLogged) {
    const TempProgramFolder folder;
    MessageRecorder messages;
    showException(std::make_exception_ptr(42));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_TRUE(logged().contains(lastGuardEntry("未知错误")));
}
