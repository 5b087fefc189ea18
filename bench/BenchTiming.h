#pragma once
// The clock and the middle figure every bench takes its samples with.

#include <QElapsedTimer>
#include <QVector>

#include <algorithm>
#include <functional>

// Seconds the work took, by the monotonic clock.
inline double timed(const std::function<void()> &work) {
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

// The median of the samples (the mean of the middle two of an even count).
inline double median(QVector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}
