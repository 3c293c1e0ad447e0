#pragma once

// A read-write handle on a value that someone else owns: the editor's state handed to an overlay
// or an item view. Reading and writing always go through the owner, so the handle never holds a
// stale copy of its own.

#include <functional>
#include <memory>

namespace sv {

template <typename T> struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    // A binding of a variable that outlives it.
    static Binding of(T& value) {
        return {[&value] { return value; }, [&value](const T& v) { value = v; }};
    }
    // A binding that always reads `value` and drops every write (inert copies of item views).
    static Binding constant(T value) {
        return {[value] { return value; }, [](const T&) {}};
    }
};

} // namespace sv
