// The time the login dialog, and the manager check of a deletion, take to
// answer for a user that exists and for one that does not, both with a wrong
// password, through their own checks, on
// SQLite and, when VELLUMARK_TEST_PG names a server, on PostgreSQL. Known and
// unknown take turns after a warm-up of each; the medians are printed side by
// side with the goal (within 20 % of each other), met or missed; the exit
// status is 2 when a goal is missed.
//   bench_login [rounds]
#include "AccountSetAdmin.h"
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
#include <functional>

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

// One manager check of a deletion of the set with a wrong password, in seconds.
double tryManager(Connection &c, const QString &user) {
    c.switchDatabase("master");  // a set is deleted from outside it
    return timed([&] {
        try {
            dropAccountSet(c, "logins", QString(), user, "wrong password");
        } catch (const ManagerRefused &) {
            return;
        }
        throw std::runtime_error("the deletion was not refused");
    });
}

// The medians of tries for a user that exists and for one that does not,
// printed with the goal (within 20 % of each other).
void compare(const char *engine, const char *what, int rounds, const std::function<double(const QString &)> &attempt) {
    for (int i = 0; i < 3; ++i) attempt("admin"), attempt("nobody");
    QVector<double> known, unknown;
    for (int i = 0; i < rounds; ++i) {
        // Turns in both orders, so a slow spell of the machine falls on both.
        if (i % 2) {
            known << attempt("admin");
            unknown << attempt("nobody");
        } else {
            unknown << attempt("nobody");
            known << attempt("admin");
        }
    }
    const double k = median(known), u = median(unknown);
    const double apart = std::abs(u - k) / std::max(k, u);
    const bool met = apart <= 0.2;
    if (!met) ++missedGoals;
    std::printf("%-10s %s, known user %.3f s, unknown user %.3f s (medians of %d): %.0f %% apart "
                "(goal within 20 %%): %s\n",
                engine, what, k, u, rounds, apart * 100, met ? "met" : "missed");
    std::fflush(stdout);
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

    compare(db.engineName(), "login", rounds, tryLogin);
    const qsizetype refused = std::count_if(messages.shown.begin(), messages.shown.end(),
                                            [](const MessageRecorder::Shown &s) { return s.text == QStringLiteral("用户不存在"); });
    if (refused != messages.shown.size() || refused != 2 * (rounds + 3))
        throw std::runtime_error("a try did not end with the refusal");
    compare(db.engineName(), "deletion's manager check", rounds, [&c](const QString &user) { return tryManager(c, user); });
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
