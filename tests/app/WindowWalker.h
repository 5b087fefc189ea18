#pragma once
#include <QObject>
#include <QStringList>
#include <functional>
#include <random>

class QMessageBox;
class QWidget;
class TCMainform;

// A seeded random walk of keys, clicks, typed cells and edits, chooser picks
// and answered boxes over the main window and every window it opens: each
// step acts on the window on top (the main window, a modal window, a real
// message box, a popup menu), with the next step queued first, so that it
// runs inside whatever modal loop this one opens. When the steps are spent,
// every window is closed the way a clerk closes it.
class WindowWalker : public QObject {
    Q_OBJECT
public:
    WindowWalker(std::mt19937 &rng, int events);

    // Run between the steps now and then: what another workstation does.
    std::function<void()> elsewhere;

    // Walks from the main window until every window it opened is closed again.
    void run(TCMainform &main);

    int events() const { return events_; }
    // The texts of the boxes answered.
    QStringList boxes;
    // What went wrong with the walk itself (a window that would not close).
    QStringList faults;
    // The windows opened, by class name.
    QStringList opened;

private:
    void step();
    void close(QWidget *top);
    void mainstep();
    void windowstep(QWidget *window);
    void answer(QMessageBox *box);
    void click(QWidget *window);
    void type(QWidget *window);
    void typecell(QWidget *window);
    void pick(QWidget *window);
    void keys(QWidget *window);

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // The controls of that kind the window shows, enabled; one of them at random (null when none).
    template <class T> QList<T *> shown(QWidget *window) const;
    template <class T> T *anyshown(QWidget *window);

    std::mt19937 &rng_;
    TCMainform *main_ = nullptr;
    const int budget_;
    int events_ = 0;
    int closing_ = 0;  // steps spent closing
    bool finished_ = false;
};
