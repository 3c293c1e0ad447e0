#pragma once

// What the annotation editor's benchmarks share: the middle of a set of timings, a timer's
// milliseconds, and a scene of many items spread over a large picture.

#include "annotation/model/ShapeAnnotation.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

namespace sv::bench {

// The upper middle of an even count, as the editor's benchmarks have always printed it.
inline double middleOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

inline double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// `count` items of five kinds spread over 1700 × 900, each given its finish by `finish`.
inline QList<ShapeAnnotation>
spreadItems(int count, const std::function<void(ShapeAnnotation&, int)>& finish) {
    QList<ShapeAnnotation> out;
    const Tool kinds[] = {Tool::rectangle, Tool::circle, Tool::arrow, Tool::text, Tool::stamp};
    for (int i = 0; i < count; ++i) {
        ShapeAnnotation a{.shape = kinds[i % 5],
                          .origin = {20.0 + (i * 37) % 1700, 20.0 + (i * 53) % 900},
                          .size = {120, 80}};
        if (finish)
            finish(a, i);
        out << a;
    }
    return out;
}

} // namespace sv::bench
