#include "Application.h"
#include "EAbort.h"
#include "MessageRecorder.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(ShowException, AnErrorShowsItsTextInTheErrorBox) {
    MessageRecorder messages;
    showException(std::make_exception_ptr(std::runtime_error("数据数据出错：SELECT 1")));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(messages.shown[0].text, "数据数据出错：SELECT 1");
}

TEST(ShowException, TheSilentAbortShowsNothing) {
    MessageRecorder messages;
    showException(std::make_exception_ptr(EAbort()));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST(ShowException, AnythingElseThrownStillShowsAnErrorBox) {
    MessageRecorder messages;
    showException(std::make_exception_ptr(42));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].kind, MsgKind::Error);
}
