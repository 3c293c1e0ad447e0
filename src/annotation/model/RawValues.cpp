#include "annotation/model/RawValues.h"

namespace sv {

std::optional<qsizetype> matchRawValue(std::span<const std::string_view> names, QStringView text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QLatin1StringView name(names[i].data(), static_cast<qsizetype>(names[i].size()));
        if (text == name)
            return static_cast<qsizetype>(i);
    }
    return std::nullopt;
}

} // namespace sv
