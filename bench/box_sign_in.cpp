// 20 full Box sign-ins (SV_BENCH_ROUNDS) against the Box fake on loopback, in one run: the
// authorization address opened (to a browser log), the redirect with its state handed over as
// the route does, the code exchange, the account's login and the stored connection with both
// tokens. Beside each, `curl` sends the same two requests (the exchange and the account) to the
// same fake. Prints both medians, their ratio, and ours against its budget of 300 ms.
#include "BenchHome.h"
#include "BenchProcess.h"
#include "fakes/FakeBox.h"
#include "platform/UserDefaults.h"
#include "providers/drives/BoxSignIn.h"
#include "providers/drives/DriveAddresses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <cstdio>

using namespace sv;
using namespace sv::bench;

int main(int argc, char** argv) {
    QTemporaryDir home;
    usePrivateHome(home);
    QCoreApplication app(argc, argv);
    useMemoryServices();
    test::FakeHttpServer server;
    if (!server.start()) {
        std::fprintf(stderr, "box_sign_in: the fake did not start\n");
        return 1;
    }
    test::FakeBox fake(server, QStringLiteral("bench-client"), QStringLiteral("bench-secret"));
    auto& d = UserDefaults::standard();
    d.setString(driveaddresses::boxApi().key, server.baseUrl());
    d.setString(driveaddresses::boxAccount().key, server.baseUrl());
    d.setString(driveaddresses::kBoxClientId, QStringLiteral("bench-client"));
    d.setString(driveaddresses::kBoxClientSecret, QStringLiteral("bench-secret"));
    d.setString(boxsignin::kRedirectUrl, QStringLiteral("https://pages.test/box"));
    qputenv("SV_BROWSER_LOG", QFile::encodeName(home.path() + QStringLiteral("/browser.log")));

    const int rounds = benchRounds(20);
    int failures = 0;
    const Medians m = medianOf(rounds, [&](bool ours) {
        fake.setAuthorizationCode(QStringLiteral("bench-code"));
        Run run;
        QElapsedTimer timer;
        if (!ours) {
            // The exchange, then the account with the token it handed out.
            const QString script =
                QStringLiteral("tok=$(curl -sf -d 'grant_type=authorization_code&code=bench-code&"
                               "client_id=bench-client&client_secret=bench-secret' '%1' | "
                               "sed 's/.*\"access_token\":\"\\([^\"]*\\)\".*/\\1/') && "
                               "curl -sf -o /dev/null -H \"Authorization: Bearer $tok\" '%2'")
                    .arg(server.url(QStringLiteral("/oauth2/token")),
                         server.url(QStringLiteral("/2.0/users/me")));
            return runProcess({QStringLiteral("sh"), QStringLiteral("-c"), script}, {}, true);
        }
        timer.start();
        bool done = false;
        bool stored = false;
        const Result<QString> url = boxsignin::start({}, [&](const Result<QString>& r) {
            stored = r.ok();
            done = true;
        });
        if (!url)
            return run;
        const QString state = QUrlQuery(QUrl(*url)).queryItemValue(QStringLiteral("state"));
        boxsignin::redirect({{QStringLiteral("code"), QStringLiteral("bench-code")},
                             {QStringLiteral("state"), state}});
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        run.seconds = timer.nsecsElapsed() / 1e9;
        run.ok = stored;
        failures += stored ? 0 : 1;
        return run;
    });
    if (!m.ok) {
        std::fprintf(stderr, "box_sign_in: a sign-in failed (%d)\n", failures);
        return 1;
    }
    constexpr double kBudgetMs = 300;
    std::printf("box sign-in, median of %d: ours %.1f ms, curl (exchange and account) %.1f ms, "
                "ratio %.2f; budget %.0f ms: %s\n",
                rounds, m.ours * 1000, m.reference * 1000, m.ratio(), kBudgetMs,
                m.ours * 1000 <= kBudgetMs ? "within" : "OVER");
    return 0;
}
