// One suite over every connection type the upload dispatch knows. Each row of the table
// (ConformanceTable.h) runs, in one process with one peer, every case the row does not rule
// out: through the upload road to its history record, the popover's deletion and the
// connection test, and the failures (wrong credentials, a server that fails, a cut connection,
// an answer of no protocol), each of which must end in the type's own alert with no record,
// nothing left on the peer and no secret in the log. Each row prints what each case gave; the
// table test prints the whole table and checks that no dispatched type lacks a row.

#include "ConformanceFixture.h"
#include "ConformanceFakes.h"
#include "ConformancePeers.h"
#include "NonsenseServer.h"
#include "fakes/FakeHttpServer.h"
#include "platform/HttpClient.h"
#include "popover/RowActions.h"

#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace sv;
using namespace sv::test;
using namespace sv::test::conformance;

namespace {

const QString kAwkwardName = QStringLiteral("Q3 report – ünïcödé 名前 ø.txt");

class Conformance : public ConformanceFixture, public ::testing::WithParamInterface<const Row*> {
protected:
    struct Outcome {
        bool success = false;
        QString link;
        HistoryStore::UploadPtr record; // the record the upload added, if any
    };

    const Row& row() const { return *GetParam(); }
    QString type() const { return QString::fromLatin1(row().type); }

    QString connection(quint16 port, Variant variant = Variant::Good) {
        m_spec = m_peer->connection(type(), port, variant);
        const QString key = addConnection(type(), m_spec.fields, m_spec.secret);
        m_peer->connectionAdded(key);
        return key;
    }

    // One upload through the whole road, to its end.
    Outcome upload(const QString& key, const QString& name, const QByteArray& bytes) {
        QSet<QString> before;
        for (const auto& r : records())
            before << r->identifier;
        start(file(name, bytes), key, [](VXSSHUpload& u) { u.setIgnoreFilenamePreference(true); });
        const size_t index = m_results.size() - 1;
        EXPECT_TRUE(waitForReports(m_results.size(), 180000)) << "the upload did not end";
        waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 30000);
        settle();
        Outcome out{m_results[index].success, m_results[index].link, nullptr};
        for (const auto& r : records())
            if (!before.contains(r->identifier))
                out.record = r;
        return out;
    }

    // What the link answers: the bytes of a file:// link, or the body of a GET. The link is
    // read as a browser reads a pasted one (spaces and letters beyond ASCII encoded).
    static std::optional<QByteArray> fetch(const QString& link) {
        const QUrl url(link, QUrl::TolerantMode);
        if (url.isLocalFile())
            return QFileInfo(url.toLocalFile()).isFile() ? std::optional(readFile(url.toLocalFile()))
                                                         : std::nullopt;
        auto r = HttpClient().perform(HttpRequest("GET", url.toString(QUrl::FullyEncoded)));
        if (!r || !r->isSuccess())
            return std::nullopt;
        return r->body;
    }

    // A good upload lands byte-identical and its record says where and how.
    Outcome uploadAndCompare(const QString& name, const QByteArray& bytes) {
        const QString key = connection(m_peer->port());
        Outcome out = upload(key, name, bytes);
        EXPECT_TRUE(out.success) << m_alerts->titles.join(QLatin1Char('|')).toStdString() << "\n"
                                 << m_alerts->texts.join(QLatin1Char('|')).toStdString();
        if (!out.success || !out.record) {
            ADD_FAILURE() << "no record";
            return out;
        }
        EXPECT_EQ(out.record->uploadType, type());
        EXPECT_EQ(out.record->connectionKey, key);
        EXPECT_EQ(out.record->originalFilename, name);
        EXPECT_EQ(out.record->url, out.link);
        const auto stored = m_peer->stored(*out.record, bytes.size());
        EXPECT_TRUE(stored) << "nothing on the peer for " << out.record->uploadedTo.toStdString();
        if (stored) {
            EXPECT_TRUE(*stored == m_peer->fingerprint(bytes)) << "the peer holds " << stored->size() << " bytes of "
                                          << bytes.size();
        }
        return out;
    }

    // An upload that must fail: the type's alert, no record, nothing left on the peer, the
    // connection's secret in neither the log nor the alert. After a cut the client cannot
    // tidy the server: once `heal` has mended the way, what the cut left must be gone after the
    // next upload over the same connection.
    void expectFailure(quint16 port, Variant variant, qsizetype size = 64 * 1024,
                       const std::function<void()>& heal = {}) {
        const QString key = connection(port, variant);
        const QString name = QStringLiteral("failing-%1.txt").arg(++m_failures);
        m_peer->watch(name);
        const QStringList held = m_peer->holdings();
        const qsizetype alerts = m_alerts->titles.size();
        const Outcome out = upload(key, name, sampleBytes(size, 99 + m_failures));
        EXPECT_FALSE(out.success) << out.link.toStdString();
        EXPECT_FALSE(out.record) << "a failed upload left a record";
        ASSERT_GT(m_alerts->titles.size(), alerts) << "no alert";
        const QString title = m_alerts->titles.last();
        const QStringList titles = m_peer->failureTitles(type());
        EXPECT_TRUE(std::any_of(titles.begin(), titles.end(),
                                [&](const QString& t) { return title.startsWith(t); }))
            << title.toStdString() << " | " << m_alerts->texts.last().toStdString();
        if (heal) {
            // What the cut left is what it added and the next upload did not take away.
            const QStringList afterCut = m_peer->holdings();
            heal();
            const QString next = QStringLiteral("after-cut-%1.txt").arg(m_failures);
            const Outcome good = upload(key, next, sampleBytes(1024, 5));
            EXPECT_TRUE(good.success) << "the upload after the cut failed";
            const QStringList afterNext = m_peer->holdings();
            QStringList left;
            for (const QString& entry : afterCut)
                if (!held.contains(entry) && afterNext.contains(entry))
                    left << entry;
            EXPECT_TRUE(left.isEmpty()) << "the cut left " << left.join(QLatin1Char(' ')).toStdString();
        } else {
            const QStringList now = m_peer->holdings();
            EXPECT_TRUE(now == held) << "the failure left something on the peer: "
                                     << now.join(QLatin1Char(' ')).toStdString();
        }
        const QString secret = m_peer->secretOf(m_spec);
        if (secret.isEmpty())
            return;
        EXPECT_FALSE(logText().contains(secret.toUtf8())) << "the secret is in the log";
        for (qsizetype i = alerts; i < m_alerts->texts.size(); ++i)
            EXPECT_FALSE((m_alerts->titles[i] + m_alerts->texts[i]).contains(secret));
    }

    void smallFile() {
        m_smallBytes = sampleBytes(64 * 1024, 7);
        m_small = uploadAndCompare(QStringLiteral("report.txt"), m_smallBytes).record;
    }
    void largeFile() {
        const qint64 size = m_peer->chunkedSize();
        ASSERT_GT(size, 0) << "the row runs the chunked case but its peer names no chunk size";
        uploadAndCompare(QStringLiteral("large.bin"), sampleBytes(size, 11));
    }
    void link() {
        ASSERT_TRUE(m_small) << "needs the small file's record";
        const auto answered = fetch(m_small->url);
        ASSERT_TRUE(answered) << m_small->url.toStdString() << " does not answer";
        EXPECT_TRUE(*answered == m_smallBytes) << m_small->url.toStdString();
    }
    void deletion() {
        ASSERT_TRUE(m_small) << "needs the small file's record";
        const QString id = m_small->identifier;
        RowTarget target;
        target.entry = *m_small;
        ASSERT_TRUE(RowActions(target).perform(QStringLiteral("deleteFromServer")));
        EXPECT_TRUE(waitUntil([&] { return !VXCoreDataService::historyStore().uploadById(id); },
                              60000))
            << "the record stays: " << m_alerts->texts.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(m_peer->stored(*m_small, 0)) << "the remote file stays";
        m_small = nullptr;
    }
    void connectionTest() {
        const QString id = ConnectionTest::testConnectionWith(connection(m_peer->port()));
        const auto final = finalReport(id, 90000);
        ASSERT_TRUE(final) << texts(id).join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(final->success) << final->text.toStdString();
    }
    // A server in the peer's place, over TLS where the peer speaks it.
    bool startStandIn(FakeHttpServer& server) const {
        if (const auto certificate = m_peer->standInCertificate())
            return server.startTls(certificate->certificatePath, certificate->keyPath);
        return server.start();
    }
    void serverError() {
        if (!m_peer->speaksHttp())
            return expectFailure(m_peer->port(), Variant::ProtocolError);
        FakeHttpServer failing;
        ASSERT_TRUE(startStandIn(failing));
        failing.route("*", "*", FakeHttpResponse::text(500, "Internal Server Error"));
        expectFailure(failing.port(), Variant::Good);
    }
    void cut() {
        CuttingProxy proxy(m_peer->port(), m_peer->proxyProtocol());
        ASSERT_TRUE(proxy.start().ok());
        proxy.cutAfter(48 * 1024);
        expectFailure(proxy.port(), Variant::Good, 512 * 1024, [&] { proxy.cutAfter(-1); });
        EXPECT_GE(proxy.cuts(), 1);
    }
    void awkwardName() {
        const QByteArray bytes = sampleBytes(4096, 23);
        const Outcome out = uploadAndCompare(kAwkwardName, bytes);
        if (!out.record || row().skip(Case::Link))
            return;
        const auto answered = fetch(out.record->url);
        EXPECT_TRUE(answered && *answered == bytes) << out.record->url.toStdString();
    }
    void nonsense() {
        if (!m_peer->speaksHttp()) {
            NonsenseServer server;
            ASSERT_NE(server.port(), 0);
            return expectFailure(server.port(), Variant::Good);
        }
        FakeHttpServer server;
        ASSERT_TRUE(startStandIn(server));
        FakeHttpResponse answer;
        answer.rawAnswer = "HELLO? 42 this is not HTTP\r\n\r\n";
        server.route("*", "*", answer);
        expectFailure(server.port(), Variant::Good);
    }

    void run(Case c) {
        switch (c) {
        case Case::SmallFile: return smallFile();
        case Case::LargeFile: return largeFile();
        case Case::Link: return link();
        case Case::Delete: return deletion();
        case Case::ConnectionTest: return connectionTest();
        case Case::WrongCredentials: return expectFailure(m_peer->port(), Variant::WrongSecret);
        case Case::ServerError: return serverError();
        case Case::CutConnection: return cut();
        case Case::AwkwardName: return awkwardName();
        case Case::NonsenseAnswer: return nonsense();
        }
    }

    static bool isFailure(Case c) {
        return c == Case::WrongCredentials || c == Case::ServerError ||
               c == Case::CutConnection || c == Case::NonsenseAnswer;
    }

    static int failedParts() {
        const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int failed = 0;
        for (int i = 0; i < result->total_part_count(); ++i)
            failed += result->GetTestPartResult(i).failed() ? 1 : 0;
        return failed;
    }

    std::unique_ptr<PeerDriver> m_peer;
    ConnectionSpec m_spec;
    HistoryStore::UploadPtr m_small;
    QByteArray m_smallBytes;
    int m_failures = 0;
};

TEST_P(Conformance, EveryCaseOfTheRow) {
    if (row().peer == Peer::PureFtpd && ::geteuid() != 0)
        GTEST_SKIP() << "pure-ftpd must be started as root";
    m_peer = peers::make(row().peer);
    ASSERT_TRUE(m_peer);
    const Status started = m_peer->start();
    ASSERT_TRUE(started.ok()) << started.error().message.toStdString();

    QStringList lines{QStringLiteral("%1 (%2)").arg(type(), QString::fromUtf8(row().standIn))};
    for (Case c : kCases) {
        const QString name = QString::fromLatin1(caseName(c));
        if (const Skip* skip = row().skip(c)) {
            lines << QStringLiteral("  %1: %2 (%3)")
                         .arg(name,
                              skip->kind == Skip::NotApplicable ? QStringLiteral("n/a")
                                                                : QStringLiteral("not yet covered"),
                              QString::fromUtf8(skip->reason));
            continue;
        }
        SCOPED_TRACE(caseName(c));
        const int before = failedParts();
        const qsizetype problems = m_peer->problems().size();
        run(c);
        // A fake checks what it receives as the service's documentation says (a failure case
        // sends what the fake must find wrong).
        if (!isFailure(c)) {
            EXPECT_EQ(m_peer->problems().mid(problems), QStringList())
                << m_peer->problems().mid(problems).join(QLatin1Char('\n')).toStdString();
        }
        lines << QStringLiteral("  %1: %2").arg(
            name, failedParts() == before ? QStringLiteral("passed") : QStringLiteral("FAILED"));
    }
    std::printf("%s\n", qPrintable(lines.join(QLatin1Char('\n'))));
}

std::vector<const Row*> drivenRows() {
    std::vector<const Row*> out;
    for (const Row& row : rows())
        if (row.peer != Peer::None)
            out.push_back(&row);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Types, Conformance, ::testing::ValuesIn(drivenRows()),
                         [](const ::testing::TestParamInfo<const Row*>& info) {
                             std::string name = info.param->type;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

using ConformanceTable = ConformanceFixture;

TEST_F(ConformanceTable, EveryTypeTheDispatchKnowsHasARowAndEveryCaseAnEntry) {
    const QStringList dispatched = UploadBranchRegistry::shared().uploadMethods();
    ASSERT_FALSE(dispatched.isEmpty());

    std::printf("Conformance of every connection type (runs: the case runs in the row's test)\n%s",
                qPrintable(printedTable()));
    for (const Row& row : rows()) {
        for (Case c : kCases) {
            const Skip* skip = row.skip(c);
            if (skip) {
                EXPECT_STRNE(skip->reason, "") << row.type << ", " << caseName(c) << ": no reason";
            }
        }
        // The connection test runs exactly where the type has one.
        if (row.peer != Peer::None) {
            EXPECT_EQ(!row.skip(Case::ConnectionTest),
                      ConnectionTest::hasStep(QString::fromLatin1(row.type)))
                << row.type << ": the connection-test entry does not match the type";
        }
        EXPECT_TRUE(dispatched.contains(QString::fromLatin1(row.type)))
            << row.type << " has a row but the dispatch does not know it";
    }
    for (const QString& type : dispatched)
        EXPECT_TRUE(rowFor(type)) << type.toStdString() << " is dispatched but has no row";
}

} // namespace
