#include "fakes/FakeService.h"

namespace sv::test {

void FakeService::inject(const QString& step, FakeHttpResponse response) {
    std::lock_guard lock(m_mutex);
    m_injected[step].append(std::move(response));
}

QStringList FakeService::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QStringList FakeService::steps() const {
    std::lock_guard lock(m_mutex);
    return m_steps;
}

void FakeService::clearInjected() {
    std::lock_guard lock(m_mutex);
    m_injected.clear();
}

void FakeService::clearSteps() {
    std::lock_guard lock(m_mutex);
    m_steps.clear();
}

std::optional<FakeHttpResponse> FakeService::begin(const QString& step) {
    std::lock_guard lock(m_mutex);
    m_steps.append(step);
    auto it = m_injected.find(step);
    if (it == m_injected.end() || it->isEmpty())
        return std::nullopt;
    return it->takeFirst();
}

bool FakeService::expect(bool condition, const QString& problem) {
    if (!condition) {
        std::lock_guard lock(m_mutex);
        m_problems.append(problem);
    }
    return condition;
}

FakeHttpResponse FakeService::refused(const QString& why) {
    return FakeHttpResponse::text(400, why.toUtf8());
}

bool FakeService::hasAuthorization(const FakeHttpRequest& request, const QByteArray& value) {
    return request.header("Authorization").value_or(QByteArray()) == value;
}

} // namespace sv::test
