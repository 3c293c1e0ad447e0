// The sign-in listener: only a GET of its path with an accepted query ends it (with the page
// that sends the browser on); other requests get 400 and it goes on; a cancel ends it at once,
// the deadline after its time; it listens on 127.0.0.1 only; another user's connections are
// closed unheard, and clients that send their request a byte at a time, even in every place the
// listener has, hold up neither the real redirect nor the thread that cancels or destroys it.

#include "platform/HttpClient.h"
#include "platform/LoopbackRedirect.h"
#include "support/LoopbackClients.h"

#include <QSemaphore>
#include <arpa/inet.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace sv;

namespace {

struct Ending {
    QSemaphore done;
    LoopbackRedirect::End end{};
    QUrlQuery query;
};

std::unique_ptr<LoopbackRedirect> listen(Ending& e, int seconds = 30, int headSeconds = 10) {
    LoopbackRedirect::Options o;
    o.headSeconds = headSeconds;
    o.path = QStringLiteral("/oauth2redirect");
    o.answerUrl = QStringLiteral("https://x.test/drive?a=1&b=\"2\"");
    o.timeoutSeconds = seconds;
    o.accept = [](const QUrlQuery& q) { return q.queryItemValue("state") == "S"; };
    o.ended = [&e](LoopbackRedirect::End end, const QUrlQuery& q) {
        e.end = end;
        e.query = q;
        e.done.release();
    };
    auto l = LoopbackRedirect::open(std::move(o));
    EXPECT_TRUE(l) << (l ? "" : l.error().message.toStdString());
    return l ? std::move(l).value() : nullptr;
}

Result<HttpResponse> get(const QString& url, const QByteArray& method = "GET") {
    HttpRequest r(method, url);
    r.redirects = RedirectPolicy::Never;
    return HttpClient().perform(r);
}

} // namespace

TEST(LoopbackRedirect, OnlyTheAcceptedRequestEndsIt) {
    Ending e;
    auto l = listen(e);
    ASSERT_TRUE(l);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(l->port());
    EXPECT_EQ(l->redirectUri(), base + "/oauth2redirect");
    struct Case {
        QByteArray method;
        QString target;
    };
    const QList<Case> refused = {{"GET", "/oauth2redirect?code=c&state=T"},
                                 {"GET", "/oauth2redirect"},
                                 {"GET", "/oauth2redirect/x?code=c&state=S"},
                                 {"GET", "/other?code=c&state=S"},
                                 {"POST", "/oauth2redirect?code=c&state=S"}};
    for (const Case& c : refused) {
        const auto a = get(base + c.target, c.method);
        ASSERT_TRUE(a) << c.target.toStdString();
        EXPECT_EQ(a->status, 400) << c.method.toStdString() << " " << c.target.toStdString();
    }
    EXPECT_FALSE(e.done.tryAcquire(1, 100));

    const auto a = get(base + "/oauth2redirect?code=4%2Fc&state=S");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    EXPECT_EQ(a->body, "<!DOCTYPE html><html><head><meta http-equiv=\"refresh\" "
                       "content=\"0;url=https://x.test/drive?a=1&amp;b=&quot;2&quot;\"></head>"
                       "<body></body></html>");
    ASSERT_TRUE(e.done.tryAcquire(1, 5000));
    EXPECT_EQ(e.end, LoopbackRedirect::End::Received);
    EXPECT_EQ(e.query.queryItemValue("code", QUrl::FullyDecoded), "4/c");
    // Closed after the first valid request.
    EXPECT_FALSE(get(base + "/oauth2redirect?state=S"));
}

TEST(LoopbackRedirect, ACancelOrTheDeadlineEndsIt) {
    Ending cancelled;
    auto l = listen(cancelled);
    ASSERT_TRUE(l);
    l->cancel();
    ASSERT_TRUE(cancelled.done.tryAcquire(1, 2000));
    EXPECT_EQ(cancelled.end, LoopbackRedirect::End::Cancelled);

    Ending late;
    auto t = listen(late, 1);
    ASSERT_TRUE(t);
    ASSERT_TRUE(late.done.tryAcquire(1, 10000));
    EXPECT_EQ(late.end, LoopbackRedirect::End::TimedOut);

    // Destroying a waiting listener ends it too, once.
    Ending dropped;
    auto d = listen(dropped);
    ASSERT_TRUE(d);
    d.reset();
    EXPECT_TRUE(dropped.done.tryAcquire(1, 2000));
    EXPECT_FALSE(dropped.done.tryAcquire(1, 100));
}

TEST(LoopbackRedirect, ListensOnLoopbackOnly) {
    Ending e;
    auto l = listen(e);
    ASSERT_TRUE(l);
    // Another address of this machine, when it has one, does not reach the listener.
    ifaddrs* all = nullptr;
    ASSERT_EQ(getifaddrs(&all), 0);
    for (ifaddrs* i = all; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        sockaddr_in a = *reinterpret_cast<sockaddr_in*>(i->ifa_addr);
        if (ntohl(a.sin_addr.s_addr) >> 24 == 127)
            continue;
        a.sin_port = htons(l->port());
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << i->ifa_name;
        close(fd);
    }
    freeifaddrs(all);
}

TEST(LoopbackRedirect, SlowClientsAndOtherUsersHoldUpNeitherTheRedirectNorTheCancel) {
    using test::LoopbackClients;
    const std::optional<QString> noOtherUser = LoopbackClients::otherUserUnavailable();
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed while clients drip" : "the redirect comes");
        Ending e;
        auto l = listen(e);
        ASSERT_TRUE(l);
        std::vector<std::unique_ptr<LoopbackClients>> clients;
        // This user's clients that send their head a byte every 0.2 s, and, where the test may
        // start them, another user's that do the same or connect and say nothing.
        clients.push_back(std::make_unique<LoopbackClients>(l->port(), "slow", 3));
        if (!noOtherUser) {
            clients.push_back(
                std::make_unique<LoopbackClients>(l->port(), "slow", 3, LoopbackClients::kNobody));
            clients.push_back(
                std::make_unique<LoopbackClients>(l->port(), "idle", 3, LoopbackClients::kNobody));
        }
        for (auto& c : clients)
            ASSERT_TRUE(c->ready()) << c->errors().toStdString();
        if (destroy) {
            // Whoever destroys the listener goes on at once, and `ended` came once.
            QSemaphore returned;
            std::thread([&returned, raw = l.release()] {
                delete raw;
                returned.release();
            }).detach();
            ASSERT_TRUE(returned.tryAcquire(1, 1000)) << "the destructor waited for a client";
            ASSERT_TRUE(e.done.tryAcquire(1, 0));
            EXPECT_EQ(e.end, LoopbackRedirect::End::Cancelled);
        } else {
            const auto a = get(
                QStringLiteral("http://127.0.0.1:%1/oauth2redirect?code=c&state=S").arg(l->port()));
            ASSERT_TRUE(a) << a.error().message.toStdString();
            EXPECT_EQ(a->status, 200);
            ASSERT_TRUE(e.done.tryAcquire(1, 5000));
            EXPECT_EQ(e.end, LoopbackRedirect::End::Received);
        }
        for (size_t i = 1; i < clients.size(); ++i) {
            const LoopbackClients::Report r = clients[i]->finish();
            EXPECT_GT(r.opened, 0);
            EXPECT_EQ(r.answered, 0) << "another user's connection got an answer";
        }
    }
    if (noOtherUser)
        GTEST_SKIP() << noOtherUser->toStdString() << " (this user's clients were tried)";
}

TEST(LoopbackRedirect, ThisUsersSlowClientsInEveryPlaceDoNotKeepTheRedirectOut) {
    Ending e;
    auto l = listen(e);
    ASSERT_TRUE(l);
    // More clients than the listener serves at once (16), each sending its head a byte every
    // 0.2 s and connecting again when closed; their heads' deadline (10 s) is far off.
    test::LoopbackClients slow(l->port(), "slow", 24);
    ASSERT_TRUE(slow.ready()) << slow.errors().toStdString();
    const auto a =
        get(QStringLiteral("http://127.0.0.1:%1/oauth2redirect?code=c&state=S").arg(l->port()));
    ASSERT_TRUE(a) << a.error().message.toStdString();
    EXPECT_EQ(a->status, 200);
    ASSERT_TRUE(e.done.tryAcquire(1, 5000));
    EXPECT_EQ(e.end, LoopbackRedirect::End::Received);
}

TEST(LoopbackRedirect, AHeadThatDoesNotArriveInTimeIsDropped) {
    Ending e;
    auto l = listen(e, 30, 1);
    ASSERT_TRUE(l);
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(l->port());
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // A byte every 0.2 s never makes a whole head: the connection is closed after its second.
    bool closed = false;
    for (int i = 0; i < 25 && !closed; ++i) {
        closed = send(fd, "G", 1, MSG_NOSIGNAL) != 1;
        usleep(200000);
        char c;
        const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
        closed = closed || n == 0 || (n < 0 && errno != EAGAIN);
    }
    close(fd);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(e.done.tryAcquire(1, 0)) << "the listener goes on";
}
