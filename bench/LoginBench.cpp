// The time the login dialog takes to answer for a user that exists and for one
// that does not, both with a wrong password, through the dialog's own check, on
// SQLite and, when VELLUMARK_TEST_PG names a server, on PostgreSQL. Known and
// unknown take turns after a warm-up of each; the medians are printed side by
// side with the goal (within 20 % of each other), met or missed; the exit
// status is 2 when a goal is missed.
//   bench_login [rounds]
#include "BenchAccountSet.h"
#include "BenchTiming.h"
#include "Login.h"
#include "LoginDelay.h"
#include "MasterList.h"
#include "MessageRecorder.h"
#include "PasswordHash.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>
#include <cstdio>

namespace {
int missedGoals = 0;

// One try of the dialog with a wrong password, in seconds.
double tryLogin(const QString &user) {
    TfrmLogin dialog;
    dialog.open();
    dialog.DBGridEh1->setCurrentCell(0, 0);
    dialog.Edit1->setText(user);
    dialog.Edit2->setText("wrong password");
    return timed([&] { dialog.Button1->click(); });
}

void benchEngine(Engine engine, int rounds) {
    BenchDatabase db(engine, "logins", "bench");
    Connection &c = db.dm.ADOCon;
    ensureMasterList(c);
    // A failure of either throws and ends the bench.
    (void)c.exec("INSERT INTO master.materialdblist (accname, dbname, remark) VALUES ('bench', 'logins', '')");
    (void)c.exec("UPDATE userpw SET password = ? WHERE uname = 'admin'", {HashUserPassword("right password")});
    MessageRecorder messages;
    // The wait after failed tries is not what is measured: every reading is a minute on.
    workstationLoginDelay() = LoginDelay([t = std::chrono::system_clock::time_point()]() mutable {
        return t += std::chrono::minutes(1);
    });

    for (int i = 0; i < 3; ++i) tryLogin("admin"), tryLogin("nobody");
    QVector<double> known, unknown;
    for (int i = 0; i < rounds; ++i) {
        // Turns in both orders, so a slow spell of the machine falls on both.
        if (i % 2) {
            known << tryLogin("admin");
            unknown << tryLogin("nobody");
        } else {
            unknown << tryLogin("nobody");
            known << tryLogin("admin");
        }
    }
    const qsizetype refused = std::count_if(messages.shown.begin(), messages.shown.end(),
                                            [](const MessageRecorder::Shown &s) { return s.text == QStringLiteral("用户不存在"); });
    if (refused != messages.shown.size() || refused != 2 * (rounds + 3))
        throw std::runtime_error("a try did not end with the refusal");
    const double k = median(known), u = median(unknown);
    const double apart = std::abs(u - k) / std::max(k, u);
    const bool met = apart <= 0.2;
    if (!met) ++missedGoals;
    std::printf("%-10s login, known user %.3f s, unknown user %.3f s (medians of %d): %.0f %% apart "
                "(goal within 20 %%): %s\n",
                db.engineName(), k, u, rounds, apart * 100, met ? "met" : "missed");
    std::fflush(stdout);
    workstationLoginDelay() = LoginDelay();
}
}

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    try {
        for (const Engine e : availableEngines()) benchEngine(e, rounds);
        return missedGoals == 0 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
}
