#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// What became of the postings and cancellings of one program instance: the
// bills it moved, the races it lost (a bill another instance had already
// moved, a period another instance had closed) and every other failure, an
// error, with its reason.
struct PostingOutcome {
    int moved = 0;
    int alreadymoved = 0;
    int periodclosed = 0;
    QStringList errors;

    // Counts one posting or cancelling by its result and the data module's reason.
    void count(bool ok, const QString &reason);
    PostingOutcome &operator+=(const PostingOutcome &other);
    // "moved M already-moved A period-closed P errors E", then one "error: " line per error.
    QString text() const;
    // The outcome a program instance printed; nullopt when it printed none.
    static std::optional<PostingOutcome> parse(const QString &printed);
};
