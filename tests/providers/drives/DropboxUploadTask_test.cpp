// The Dropbox upload against its fake: the pieces of the session by file size (each read from
// disk and acknowledged before the next), the commit under the file's own name with an ASCII
// header, the link (created, or the first listed one after a 409, made direct on request), the
// failure texts, the stop after an abort, token renewal (once per call, stored, refused), and
// the client's account, deletion and code exchange.

#include "DriveTestSupport.h"
#include "fakes/FakeDropbox.h"
#include "platform/Keyring.h"
#include "platform/UserDefaults.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxUploadTask.h"
#include "store/services/PendingSignIns.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

using namespace sv;
using namespace sv::test;

namespace {

const QString kUid = QStringLiteral("dbid:task-test");

class Dropbox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.start());
        auto& d = UserDefaults::standard();
        d.setString(driveaddresses::dropboxApi().key, m_server.baseUrl());
        d.setString(driveaddresses::dropboxContent().key, m_server.baseUrl());
        d.setString(driveaddresses::kDropboxAppKey, QStringLiteral("dbx-app-key"));
        QDir().mkpath(home() + "/dropbox");
        m_client = signIn(QDateTime::currentDateTimeUtc().addSecs(14400));
    }
    std::shared_ptr<DropboxClient> signIn(const QDateTime& expiry) {
        DropboxTokens t;
        t.uid = kUid;
        t.accessToken = m_fake.accessToken();
        t.refreshToken = m_fake.refreshToken();
        t.expiry = expiry;
        auto added = m_accounts.add(t);
        EXPECT_TRUE(added);
        return added ? *added : nullptr;
    }
    ProviderTaskOutcome run(const QString& path, bool directLink = false,
                            ServiceProgressCallback progress = {}) {
        ProviderTaskRequest request;
        request.path = path;
        const QString file = QFileInfo(path).fileName();
        request.name = file.section(QLatin1Char('.'), 0, 0);
        request.extension = file.section(QLatin1Char('.'), 1);
        request.fileSize = QFileInfo(path).size();
        request.directLink = directLink;
        request.progress = std::move(progress);
        QSemaphore done;
        ProviderTaskOutcome outcome;
        DropboxUploadTask(m_client).start(request, [&](const ProviderTaskOutcome& o) {
            outcome = o;
            done.release();
        });
        EXPECT_TRUE(done.tryAcquire(1, 120000));
        return outcome;
    }
    QString file(const QString& name, qint64 size) {
        const QString path = home() + "/dropbox/" + name;
        m_sha256 = makeSizedFile(path, size);
        return path;
    }
    QString problems() const { return m_fake.problems().join("; "); }

    FakeHttpServer m_server;
    FakeDropbox m_fake{m_server, QStringLiteral("dbx-app-key"), kUid};
    MemoryKeyring m_keyring;
    UserDefaults m_defaults{
        home() +
        QStringLiteral("/dropbox-%1.plist").arg(QUuid::createUuid().toString(QUuid::Id128))};
    DropboxAccounts m_accounts{&m_keyring, &m_defaults};
    std::shared_ptr<DropboxClient> m_client;
    QByteArray m_sha256;
};

} // namespace

TEST_F(Dropbox, PiecesFollowTheFileSizeAndTheFileIsCommittedWhole) {
    const struct {
        qint64 size;
        QStringList pieces;
    } cases[] = {
        {12000000, {"start 5000000", "append 5000000", "append 2000000", "finish 0"}},
        {5000001, {"start 5000000", "append 1", "finish 0"}},
        {5000000, {"start 5000000", "finish 0"}},
        {1, {"start 1", "finish 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        m_fake.clearSteps();
        const int before = int(m_fake.pieces().size());
        std::vector<double> fractions;
        const ProviderTaskOutcome o =
            run(file(QStringLiteral("size-%1.bin").arg(c.size), c.size), false, [&](double f) {
                fractions.push_back(f);
                return true;
            });
        ASSERT_TRUE(o.success) << o.failureText.toStdString() << " " << problems().toStdString();
        EXPECT_EQ(m_fake.pieces().mid(before), c.pieces);
        const QString remote = QStringLiteral("/size-%1.bin").arg(c.size);
        EXPECT_EQ(o.remotePath, remote);
        EXPECT_EQ(m_fake.files().value(remote).size, c.size);
        EXPECT_EQ(m_fake.files().value(remote).sha256, m_sha256);
        EXPECT_EQ(o.link, m_fake.linkFor(remote));
        EXPECT_TRUE(o.link.endsWith("dl=0")) << "no rewrite without the setting";
        EXPECT_EQ(m_fake.steps().last(), "link");
        ASSERT_FALSE(fractions.empty());
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
        EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    }
    EXPECT_TRUE(m_fake.problems().isEmpty()) << problems().toStdString();
}

TEST_F(Dropbox, ANameOutsideAsciiTravelsEscapedAndIsStoredAsItIs) {
    const ProviderTaskOutcome o = run(file(QStringLiteral("café ü.png"), 10));
    ASSERT_TRUE(o.success) << o.failureText.toStdString() << " " << problems().toStdString();
    EXPECT_TRUE(m_fake.files().contains(QStringLiteral("/café ü.png")));
    ASSERT_FALSE(m_fake.apiArgs().isEmpty());
    EXPECT_TRUE(m_fake.apiArgs().last().contains(R"("path":"/caf\u00e9 \u00fc.png")"))
        << m_fake.apiArgs().last().toStdString();
    EXPECT_TRUE(m_fake.problems().isEmpty()) << problems().toStdString();

    // Outside the basic plane, DEL and control characters too.
    EXPECT_EQ(DropboxClient::apiArg({{"p", QStringLiteral("a\U0001F600\x7f\n\"")}}),
              R"({"p":"a\ud83d\ude00\u007f\n\""})");
    // Offsets beyond 4 GiB stay whole numbers.
    EXPECT_EQ(DropboxClient::apiArg({{"offset", qint64(5000000000)}}), R"({"offset":5000000000})");
}

TEST_F(Dropbox, TheLinkIsTheFirstListedAfterA409AndDirectOnRequest) {
    // An existing link: the creation answers 409, the listing gives it.
    m_fake.addExistingLink("/exists.txt", "https://www.dropbox.com/s/old/exists.txt?dl=0");
    ProviderTaskOutcome o = run(file("exists.txt", 3));
    ASSERT_TRUE(o.success) << o.failureText.toStdString();
    EXPECT_EQ(o.link, "https://www.dropbox.com/s/old/exists.txt?dl=0");
    EXPECT_EQ(m_fake.steps().mid(m_fake.steps().size() - 2), (QStringList{"link", "list"}));

    o = run(file("direct.txt", 3), true);
    ASSERT_TRUE(o.success) << o.failureText.toStdString();
    EXPECT_EQ(o.link, DropboxUploadTask::directLinkOf(m_fake.linkFor("/direct.txt")));
    EXPECT_TRUE(o.link.endsWith("&raw=1")) << o.link.toStdString();
    EXPECT_FALSE(o.link.contains("dl=0"));

    // A 409 with nothing listed fails with the 409's text.
    m_fake.inject("link",
                  FakeHttpResponse::json(409, R"({"error_summary":"shared_link_already_exists/..",)"
                                              R"("error":{".tag":"shared_link_already_exists"}})"));
    o = run(file("none.txt", 3));
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.failureTitle, "Unable to upload file to Dropbox");
    EXPECT_EQ(o.failureText, "Dropbox could not carry out the request: shared_link_already_exists");
}

TEST_F(Dropbox, TheDirectLinkReplacesDlInTheQueryOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://www.dropbox.com/s/k/a.png?dl=0", "https://www.dropbox.com/s/k/a.png?raw=1"},
        {"https://www.dropbox.com/scl/fi/k/a.png?rlkey=x&dl=0",
         "https://www.dropbox.com/scl/fi/k/a.png?rlkey=x&raw=1"},
        {"https://www.dropbox.com/scl/fi/k/a.png?rlkey=x",
         "https://www.dropbox.com/scl/fi/k/a.png?rlkey=x&raw=1"},
        {"https://www.dropbox.com/s/k/idl=0.png?dl=0",
         "https://www.dropbox.com/s/k/idl=0.png?raw=1"},
        {"https://www.dropbox.com/s/k/a.png", "https://www.dropbox.com/s/k/a.png?raw=1"},
        {"https://www.dropbox.com/s/k/a.png?dl=0#top",
         "https://www.dropbox.com/s/k/a.png?raw=1#top"},
    };
    for (const auto& [link, direct] : cases)
        EXPECT_EQ(DropboxUploadTask::directLinkOf(QString::fromLatin1(link)), direct) << link;
}

TEST_F(Dropbox, FailuresCarryTheirTextsAndSendNothingAfterThem) {
    const QString empty = file("empty.bin", 0);
    ProviderTaskOutcome o = run(empty);
    EXPECT_EQ(o.failureTitle, "Unable to upload file to Dropbox");
    EXPECT_EQ(o.failureText, "The file to upload could not be read (length is 0)");
    EXPECT_EQ(o.failureText, run(home() + "/dropbox/missing.bin").failureText);
    EXPECT_EQ(m_server.requestCount(), 0);

    const struct {
        const char* step;
        FakeHttpResponse answer;
        QString text;
    } cases[] = {
        {"start",
         FakeHttpResponse::json(409, R"({"error_summary":"x/..","user_message":{"locale":"en",)"
                                     R"("text":"Your Dropbox is full."}})"),
         "Your Dropbox is full."},
        {"append", FakeHttpResponse::json(500, "{}"), "Dropbox answered with HTTP 500."},
        {"finish", FakeHttpResponse::json(409, R"({"error_summary":"path/insufficient_space/.."})"),
         "Dropbox could not carry out the request: path/insufficient_space"},
        {"link", FakeHttpResponse::text(400, "Error in call to API function: bad\nmore"),
         "Dropbox refused the request (HTTP 400): Error in call to API function: bad"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        m_fake.clearSteps();
        m_fake.inject(c.step, c.answer);
        o = run(file(QStringLiteral("fail-%1.bin").arg(c.step), 12000000));
        EXPECT_FALSE(o.success);
        EXPECT_EQ(o.failureTitle, "Unable to upload file to Dropbox");
        EXPECT_EQ(o.failureText, c.text);
        EXPECT_EQ(m_fake.steps().last(), c.step) << "a request after the failing one";
    }

    // Fewer bytes stored than the file holds, and a link without an address.
    m_fake.inject("finish", FakeHttpResponse::json(200, R"({"name":"short.bin","size":3})"));
    o = run(file("short.bin", 10));
    EXPECT_EQ(o.failureTitle, "Failed to finalize the upload to Dropbox");
    EXPECT_EQ(o.failureText, "Dropbox reported receiving less bytes than the original file has.");
    for (const char* url : {"", "javascript:alert(1)"}) {
        m_fake.inject(
            "link", FakeHttpResponse::json(200, QJsonDocument(QJsonObject{{"url", url}}).toJson()));
        o = run(file(QStringLiteral("nolink-%1.bin").arg(qstrlen(url)), 10));
        EXPECT_EQ(o.failureTitle, "Unable to upload file to Dropbox") << url;
        EXPECT_EQ(o.failureText, "Failed to create share link, see log files for details.") << url;
    }
}

TEST_F(Dropbox, AnAbortStopsThePiecesAndSendsNoFinish) {
    std::atomic<bool> aborted{false};
    m_fake.setPieceObserver([&](const QString& piece) {
        if (piece.startsWith("append"))
            aborted = true;
    });
    const ProviderTaskOutcome o =
        run(file("aborted.bin", 20000000), false, [&](double) { return !aborted; });
    EXPECT_FALSE(o.success);
    EXPECT_EQ(m_fake.pieces().first(), "start 5000000");
    EXPECT_FALSE(m_fake.pieces().join(",").contains("finish"))
        << m_fake.pieces().join(",").toStdString();
    EXPECT_LE(m_fake.pieces().size(), 3);
    EXPECT_FALSE(m_fake.steps().contains("link"));
    EXPECT_TRUE(m_fake.files().isEmpty());
}

TEST_F(Dropbox, AnExpiredTokenIsRenewedOncePerCallAndStored) {
    // Dropbox calls the token expired: one renewal, the call is sent again.
    m_fake.expireAccessToken();
    ProviderTaskOutcome o = run(file("renewed.bin", 7000000));
    ASSERT_TRUE(o.success) << o.failureText.toStdString() << " " << problems().toStdString();
    EXPECT_EQ(m_fake.refreshes(), 1);
    EXPECT_EQ(m_client->tokens().accessToken, m_fake.accessToken());
    DropboxTokens stored;
    ASSERT_TRUE(DropboxAccounts::readAccessItem(
        m_keyring.read(kKeyringService, "dropbox-" + kUid).valueOr({}).value_or(QString()),
        stored));
    EXPECT_EQ(stored.accessToken, m_fake.accessToken());
    EXPECT_GT(QDateTime::currentDateTimeUtc().secsTo(stored.expiry), 14000);

    // A token about to expire is renewed before it is sent.
    m_client = signIn(QDateTime::currentDateTimeUtc().addSecs(60));
    m_fake.clearSteps();
    o = run(file("early.bin", 10));
    ASSERT_TRUE(o.success) << o.failureText.toStdString();
    EXPECT_EQ(m_fake.steps().first(), "token");
    EXPECT_EQ(m_fake.refreshes(), 2);

    // Still refused after the renewal: no second one.
    const FakeHttpResponse expired = FakeHttpResponse::json(
        401,
        R"({"error_summary":"expired_access_token/..","error":{".tag":"expired_access_token"}})");
    m_fake.inject("start", expired);
    m_fake.inject("start", expired);
    o = run(file("twice.bin", 10));
    EXPECT_FALSE(o.success);
    EXPECT_EQ(m_fake.refreshes(), 3);
    EXPECT_TRUE(o.failureText.startsWith("Dropbox did not accept the sign-in of this account "
                                         "(expired_access_token)."))
        << o.failureText.toStdString();
}

TEST_F(Dropbox, ARenewalThatCannotBeStoredOrIsRefusedKeepsTheOldPair) {
    const DropboxTokens before = m_client->tokens();
    m_fake.expireAccessToken();
    m_keyring.setFailing(true);
    ProviderTaskOutcome o = run(file("unsaved.bin", 10));
    m_keyring.setFailing(false);
    EXPECT_FALSE(o.success);
    EXPECT_TRUE(o.failureText.startsWith(
        "The renewed Dropbox access key could not be stored in the keyring:"))
        << o.failureText.toStdString();
    EXPECT_EQ(m_client->tokens().accessToken, before.accessToken);
    EXPECT_TRUE(m_keyring.read(kKeyringService, "dropbox-" + kUid)
                    .valueOr({})
                    .value_or(QString())
                    .contains(before.accessToken));

    m_fake.setTokens(QStringLiteral("other"), QStringLiteral("not-ours"));
    m_fake.expireAccessToken();
    o = run(file("refused.bin", 10));
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.failureText.toStdString(),
              "Dropbox did not hand out an access key (HTTP 400: refresh token is malformed). "
              "Please sign in to Dropbox again in the Skyvessel connection preferences.");
    EXPECT_EQ(m_client->tokens().accessToken, before.accessToken);

    // Without the app key nothing is sent to the token endpoint.
    UserDefaults::standard().setString(driveaddresses::kDropboxAppKey, QString());
    m_fake.clearSteps();
    o = run(file("nokey.bin", 10));
    UserDefaults::standard().setString(driveaddresses::kDropboxAppKey,
                                       QStringLiteral("dbx-app-key"));
    EXPECT_TRUE(o.failureText.contains("dropboxAppKey")) << o.failureText.toStdString();
    EXPECT_EQ(m_fake.steps(), QStringList{"start"}) << "no token request";
}

TEST_F(Dropbox, AccountDeletionAndTheCodeExchange) {
    const auto account = m_client->currentAccount();
    ASSERT_TRUE(account) << account.error().message.toStdString();
    EXPECT_EQ(account->accountId, kUid);
    EXPECT_EQ(account->email, "me@example.com");

    ASSERT_TRUE(run(file("gone.txt", 4)).success);
    ASSERT_TRUE(m_fake.files().contains("/gone.txt"));
    EXPECT_TRUE(m_client->deleteFile("/gone.txt"));
    EXPECT_FALSE(m_fake.files().contains("/gone.txt"));
    const Status again = m_client->deleteFile("/gone.txt");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, 409);
    EXPECT_EQ(DropboxClient::summaryOf(again.error()), "path_lookup/not_found");

    // The sign-in: the authorize page names the challenge, the exchange sends the verifier.
    const QString verifier(64, QLatin1Char('v'));
    const QString challenge = PendingSignIns::codeChallengeFor(verifier);
    const QString page = DropboxClient::authorizationUrl(challenge, "st", "skyvessel5://dropbox");
    EXPECT_TRUE(page.startsWith("https://www.dropbox.com/oauth2/authorize?client_id=dbx-app-key&"))
        << page.toStdString();
    EXPECT_TRUE(page.contains("code_challenge=" + challenge + "&code_challenge_method=S256"));
    EXPECT_TRUE(page.contains("token_access_type=offline"));

    m_fake.setAuthorizationCode("the-code", challenge);
    EXPECT_FALSE(m_accounts.signIn("the-code", QString(64, QLatin1Char('w')), {}))
        << "a verifier that does not match";
    ASSERT_TRUE(m_accounts.remove(kUid));
    auto signedIn = m_accounts.signIn("the-code", verifier, {});
    ASSERT_TRUE(signedIn) << signedIn.error().message.toStdString();
    EXPECT_EQ((*signedIn)->uid(), kUid);
    EXPECT_EQ((*signedIn)->tokens().refreshToken, m_fake.refreshToken());
    EXPECT_EQ(m_accounts.clientWithToken(kUid), *signedIn);
    EXPECT_EQ(m_keyring.read(kKeyringService, "dropbox-" + kUid + "-refresh").valueOr({}),
              m_fake.refreshToken());
    EXPECT_FALSE(m_accounts.signIn("the-code", verifier, {})) << "a code counts once";
    EXPECT_TRUE(m_fake.problems().isEmpty()) << problems().toStdString();
}
