#pragma once

// A reversed copy of a list.

#include <QList>
#include <algorithm>

namespace sv {

class ArrayExtensions {
public:
    template <typename T> static QList<T> reversedArray(const QList<T>& list) {
        QList<T> reversed;
        reversed.reserve(list.size());
        std::reverse_copy(list.begin(), list.end(), std::back_inserter(reversed));
        return reversed;
    }
};

} // namespace sv
