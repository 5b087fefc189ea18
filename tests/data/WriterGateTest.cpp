#include "DbError.h"
#include "WriterGate.h"

#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

namespace {
// Whether a shared holder would get in now, waiting no longer than a moment.
bool sharedgetsin(const QString &file) {
    try {
        WriterGate probe(file, WriterGate::Shared, 20ms);
        return true;
    } catch (const DbError &) {
        return false;
    }
}
}

// Shared holders go in side by side; one alone waits for them, and while it
// waits nobody new goes in before it; it gets in once they are out, and a
// wait past the time-out is refused with a reason instead of hanging.
TEST(WriterGate, ALoneHolderGetsTheNextTurnAmongSharedOnes) {
    QTemporaryDir dir;
    const QString file = dir.filePath("acc.sqlite");
    auto first = std::make_unique<WriterGate>(file, WriterGate::Shared, 1s);
    EXPECT_TRUE(sharedgetsin(file));

    std::atomic<bool> in{false}, leave{false};
    std::thread alone([&] {
        const WriterGate gate(file, WriterGate::Alone, 20s);
        in = true;
        while (!leave) std::this_thread::sleep_for(1ms);
    });
    // Once the lone one waits, new shared holders wait behind it.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (sharedgetsin(file) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(sharedgetsin(file));
    EXPECT_FALSE(in);

    first.reset();
    while (!in && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(in);
    try {
        WriterGate late(file, WriterGate::Shared, 1s);
        ADD_FAILURE() << "a shared holder got in beside the lone one";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("其他工作站的写入等待超过1秒，请稍后再试！"));
    }
    EXPECT_THROW(WriterGate(file, WriterGate::Alone, 50ms), DbError);
    leave = true;
    alone.join();
    EXPECT_TRUE(sharedgetsin(file));
    const WriterGate again(file, WriterGate::Alone, 1s);
}
