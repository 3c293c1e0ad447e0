#pragma once

// Enumerations whose cases have a string of their own (the raw value): the string of each case,
// the list of all cases in declaration order, and the case for a string. A string names a case
// only when it equals that case's raw value as a whole, case included: nothing is trimmed or
// folded, so "Center", " center" and "" name no case.
//
// An enumeration takes part by specialising RawValues<E> with `names`, an array of its raw values
// in declaration order (cases numbered 0, 1, …).

#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace sv {

template <typename E> struct RawValues; // static constexpr std::array<std::string_view, N> names;

// The position of the first raw value equal to `text`, or nothing.
std::optional<qsizetype> matchRawValue(std::span<const std::string_view> names, QStringView text);

template <typename E> QString rawValue(E value) {
    const std::string_view name = RawValues<E>::names[static_cast<std::size_t>(value)];
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

template <typename E> std::optional<E> fromRawValue(QStringView text) {
    const std::optional<qsizetype> at = matchRawValue(RawValues<E>::names, text);
    if (!at)
        return std::nullopt;
    return static_cast<E>(*at);
}

template <typename E> QList<E> allCases() {
    QList<E> out;
    for (std::size_t i = 0; i < RawValues<E>::names.size(); ++i)
        out << static_cast<E>(i);
    return out;
}

} // namespace sv
