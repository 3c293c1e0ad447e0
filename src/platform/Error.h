#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>
#include <variant>

namespace sv {

// A failure as the user and the log see it. The user is shown `message`; `domain` and `code`
// identify the failure for callers and logs.
struct Error {
    QString domain;
    int code = 0;
    QString message;
    QVariantMap info; // extra detail (a path, the failing call), never shown by itself

    QString toString() const { return QStringLiteral("%1 (%2 %3)").arg(message, domain).arg(code); }
};

inline const QString kAppErrorDomain = QStringLiteral("net.lumeno.Skyvessel");

// A value or the Error that prevented it.
template <typename T> class Result {
public:
    Result(T value) : m_data(std::move(value)) {}
    Result(Error error) : m_data(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_data); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<T>(m_data); }
    T& value() & { return std::get<T>(m_data); }
    T&& value() && { return std::get<T>(std::move(m_data)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<Error>(m_data); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, Error> m_data;
};

// Success without a value, or an Error.
template <> class Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

inline Error makeError(QString domain, int code, QString message, QVariantMap info = {}) {
    return Error{std::move(domain), code, std::move(message), std::move(info)};
}

} // namespace sv
