#pragma once

// What the fakes of the cloud-drive services share: the steps they answered in order (named by
// each fake: "places", "folder", "put", …), the problems they found in what they received (a
// problem is also answered with 400, so the client sees it), and one-time answers injected in
// place of a step's next answer.

#include "fakes/FakeHttpServer.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <mutex>
#include <optional>

namespace sv::test {

class FakeService {
public:
    virtual ~FakeService() = default;

    // The next request of `step` gets this answer instead (after the fake has logged it).
    void inject(const QString& step, FakeHttpResponse response);
    // Drops the answers injected and not yet given.
    void clearInjected();
    QStringList problems() const;
    QStringList steps() const;
    void clearSteps();

protected:
    // Logs the step; the injected answer when there is one.
    std::optional<FakeHttpResponse> begin(const QString& step);
    // Records the problem unless `condition` holds; returns `condition`.
    bool expect(bool condition, const QString& problem);
    static FakeHttpResponse refused(const QString& why);
    // "Bearer <token>" / "Basic base64(user:password)" as sent.
    static bool hasAuthorization(const FakeHttpRequest& request, const QByteArray& value);

    mutable std::mutex m_mutex;

private:
    QStringList m_problems;
    QStringList m_steps;
    QHash<QString, QList<FakeHttpResponse>> m_injected;
};

} // namespace sv::test
