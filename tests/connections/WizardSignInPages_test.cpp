// The browser sign-in pages over a scripted flow that stores as the real ones do: the four
// states and their texts, a new connection named after the account, an edited one keeping its
// key, a sign-out that deletes only the access token, Imgur's check box stored at once, a
// sign-in that is never answered, a Cancel, and a keyring that refuses a token.

#include "connections/pages/WizardSignInController.h"
#include "connections/wizard/WizardPageFactory.h"
#include "deletion/ConnectionTestFixture.h"
#include "platform/UserDefaults.h"
#include "providers/SignInStore.h"
#include "providers/drives/BoxSignIn.h"
#include "store/ConnectionKeys.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

// A keyring that refuses to write the accounts ending in `refusedSuffix`.
class RefusingKeyring final : public Keyring {
public:
    explicit RefusingKeyring(QString refusedSuffix)
        : m_suffix(std::move(refusedSuffix)) {}
    Result<std::optional<QString>> read(const QString& s, const QString& a) override {
        return m_items.read(s, a);
    }
    Status write(const QString& s, const QString& a, const QString& secret) override {
        if (a.endsWith(m_suffix))
            return makeError(kKeyringErrorDomain, KeyringErrorLocked,
                             QStringLiteral("The collection is locked."));
        return m_items.write(s, a, secret);
    }
    Status remove(const QString& s, const QString& a) override { return m_items.remove(s, a); }

private:
    QString m_suffix;
    MemoryKeyring m_items;
};

class SignInPages : public ConnectionTestFixture {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        // The applications Box and Imgur sign in as are set up.
        auto& d = UserDefaults::standard();
        for (const char* key :
             {"boxClientId", "boxClientSecret", "imgurClientId", "imgurClientSecret"})
            d.setString(QString::fromLatin1(key), QStringLiteral("app"));
        d.setString(QStringLiteral("boxRedirectUrl"), QStringLiteral("https://pages.test/box"));
    }
    void TearDown() override {
        UserDefaults::standard().remove(
            QString::fromLatin1(WizardSignInController::kTimeoutSetting));
        ConnectionTestFixture::TearDown();
    }

    // A flow that waits until answer() is called, then stores as the provider's flow does.
    WizardSignInController::Starter scripted() {
        return [this](const QString& key, WizardSignInController::Completion completion) {
            m_startedFor = key;
            m_completion = std::move(completion);
            return Status();
        };
    }
    void answer(const SignInRecord& signIn) {
        ASSERT_TRUE(m_completion);
        m_completion(storeSignIn(m_startedFor, signIn));
        settle();
    }
    void answerError() {
        m_completion(makeError(QStringLiteral("test"), 1, QStringLiteral("refused")));
        settle();
    }
    static SignInRecord pcloud(const QString& email, const QString& token) {
        return {QStringLiteral("pcloud"),
                QStringLiteral("pCloud"),
                email,
                {{QStringLiteral("pcloud_userid"), email},
                 {QStringLiteral("pcloud_hostname"), QStringLiteral("eapi.pcloud.test")}},
                {{SecretKind::Primary, token}}};
    }
    static SignInRecord imgur(const QString& user) {
        return {QStringLiteral("imgur"),
                QStringLiteral("Imgur"),
                user,
                {{QStringLiteral("imgur_username"), user}},
                {{SecretKind::Primary, QStringLiteral("acc")},
                 {SecretKind::Refresh, QStringLiteral("ref")}}};
    }
    std::optional<QString> secret(const QString& account) {
        auto s = Keyring::shared().read(kKeyringService, account);
        return s.ok() ? s.value() : std::nullopt;
    }
    Dict stored(const QString& key) {
        return VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    }
    int successPosts() { return static_cast<int>(posts().count(notes::kWizardSegueSuccess)); }
    template <class Page> std::unique_ptr<Page> page(const QString& editKey = {}) {
        auto p = std::make_unique<Page>();
        p->setStarter(scripted());
        if (!editKey.isEmpty()) {
            Dict record = stored(editKey);
            record.insert(connkeys::key, editKey);
            p->initWithConnection(record);
        }
        return p;
    }

    QString m_startedFor;
    WizardSignInController::Completion m_completion;
};

} // namespace

TEST_F(SignInPages, ANewSignInWaitsThenStoresARecordNamedAfterTheAccountAndMovesOn) {
    const qint64 before = VXCoreDataService::sharedInstance().getConnections().size();
    auto p = page<WizardPcloudController>();
    EXPECT_EQ(p->signInState(), QStringLiteral("signedOut"));
    EXPECT_TRUE(p->signinVisible());
    EXPECT_FALSE(p->accountLineVisible());

    p->signinAction();
    EXPECT_EQ(p->signInState(), QStringLiteral("waiting"));
    EXPECT_EQ(p->accountLine(), QStringLiteral("Please continue in browser…"));
    EXPECT_FALSE(p->signinEnabled());
    EXPECT_TRUE(p->indicatorVisible());
    EXPECT_TRUE(m_startedFor.isEmpty());

    answer(pcloud(QStringLiteral("ann@example.test"), QStringLiteral("tok-1")));
    const QString key = dict::getString(p->connection(), connkeys::key);
    ASSERT_FALSE(key.isEmpty());
    const Dict record = stored(key);
    EXPECT_EQ(dict::getString(record, connkeys::name), QStringLiteral("ann@example.test"));
    EXPECT_EQ(dict::getInt(record, connkeys::sortIndex), before);
    EXPECT_EQ(secret(QStringLiteral("connection-%1-pcloud").arg(key)), QStringLiteral("tok-1"));
    EXPECT_EQ(p->signInState(), QStringLiteral("signedIn"));
    EXPECT_EQ(p->accountLine(), QStringLiteral("Logged in as: ann@example.test"));
    EXPECT_TRUE(p->accountLineVisible());
    EXPECT_FALSE(p->signinVisible());
    EXPECT_FALSE(p->indicatorVisible());
    EXPECT_EQ(successPosts(), 1);
}

TEST_F(SignInPages, ANewConnectionIsNamedAfterTheAccountElseTheProviderAndZohoAlwaysTheSame) {
    struct Case {
        SignInRecord signIn;
        QString name;
    };
    const std::vector<Case> cases{
        {imgur(QStringLiteral("ann")), QStringLiteral("ann")},
        {imgur(QString()), QStringLiteral("Imgur")},
        {pcloud(QString(), QStringLiteral("t")), QStringLiteral("pCloud")},
        {{QStringLiteral("zoho"), QStringLiteral("Zoho WorkDrive"), {}, {}, {}},
         QStringLiteral("Zoho WorkDrive")},
    };
    for (const Case& c : cases) {
        const Result<QString> key = storeSignIn({}, c.signIn);
        ASSERT_TRUE(key);
        EXPECT_EQ(dict::getString(stored(*key), connkeys::name), c.name) << c.name.toStdString();
    }
}

TEST_F(SignInPages, AKeyringThatRefusesATokenLeavesNoConnectionAndNoTokenBehind) {
    auto refusing = std::make_shared<RefusingKeyring>(QStringLiteral("-refresh"));
    Keyring::setShared(refusing);
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    auto p = page<WizardImgurController>();
    p->signinAction();
    answer(imgur(QStringLiteral("ann")));
    EXPECT_EQ(p->signInState(), QStringLiteral("failed"));
    EXPECT_EQ(p->accountLine(), QStringLiteral("Login request did fail."));
    EXPECT_TRUE(p->signinEnabled());
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
    EXPECT_EQ(successPosts(), 0);

    // A stored connection whose new tokens are refused keeps its fields and its old token.
    Keyring::setShared(m_keyring);
    const Result<QString> key = storeSignIn({}, imgur(QStringLiteral("old")));
    ASSERT_TRUE(key);
    Keyring::setShared(refusing);
    ASSERT_TRUE(refusing->write(kKeyringService, QStringLiteral("connection-%1-imgur").arg(*key),
                                QStringLiteral("old-token")));
    EXPECT_FALSE(storeSignIn(*key, imgur(QStringLiteral("new"))));
    EXPECT_EQ(dict::getString(stored(*key), QStringLiteral("imgur_username")),
              QStringLiteral("old"));
    Keyring::setShared(m_keyring);
}

TEST_F(SignInPages, SigningInAgainOnAnEditedConnectionKeepsItsKeyAndNameAndStaysOnThePage) {
    const Result<QString> key = storeSignIn({}, pcloud(QStringLiteral("old@x.test"), "t0"));
    ASSERT_TRUE(key);
    auto p = page<WizardPcloudController>(*key);
    EXPECT_EQ(p->signInState(), QStringLiteral("signedIn"));
    EXPECT_EQ(p->accountLine(), QStringLiteral("Logged in as: old@x.test"));
    p->signinAction();
    EXPECT_EQ(m_startedFor, *key);
    answer(pcloud(QStringLiteral("new@x.test"), QStringLiteral("t1")));
    EXPECT_EQ(dict::getString(p->connection(), connkeys::key), *key);
    EXPECT_EQ(dict::getString(stored(*key), connkeys::name), QStringLiteral("old@x.test"));
    EXPECT_EQ(dict::getString(stored(*key), QStringLiteral("pcloud_userid")),
              QStringLiteral("new@x.test"));
    EXPECT_EQ(secret(QStringLiteral("connection-%1-pcloud").arg(*key)), QStringLiteral("t1"));
    EXPECT_EQ(successPosts(), 0);
}

TEST_F(SignInPages, SignOutDeletesOnlyTheAccessTokenAndTheCheckBoxIsStoredAtOnce) {
    const Result<QString> key = storeSignIn({}, imgur(QStringLiteral("ann")));
    ASSERT_TRUE(key);
    auto p = page<WizardImgurController>(*key);
    EXPECT_TRUE(p->copyImageVisible());
    EXPECT_FALSE(p->copyImage());

    p->setCopyImage(true);
    EXPECT_TRUE(dict::getBool(stored(*key), QStringLiteral("imgur_copyimg")));
    EXPECT_EQ(secret(QStringLiteral("connection-%1-imgur").arg(*key)), QStringLiteral("acc"));

    p->signoutAction();
    EXPECT_FALSE(secret(QStringLiteral("connection-%1-imgur").arg(*key)));
    EXPECT_EQ(secret(QStringLiteral("connection-%1-imgur-refresh").arg(*key)),
              QStringLiteral("ref"));
    EXPECT_EQ(dict::getString(stored(*key), QStringLiteral("imgur_username")),
              QStringLiteral("ann"));
    EXPECT_TRUE(dict::getBool(stored(*key), QStringLiteral("imgur_copyimg")));
    EXPECT_EQ(p->signInState(), QStringLiteral("signedOut"));
    EXPECT_TRUE(p->signinVisible());
    EXPECT_FALSE(p->accountLineVisible());
    EXPECT_FALSE(p->copyImageVisible());

    // A page opened again shows the sign-in control; a second sign-out is ignored.
    auto again = page<WizardImgurController>(*key);
    EXPECT_TRUE(again->signinVisible());
    again->signoutAction();
    EXPECT_EQ(secret(QStringLiteral("connection-%1-imgur-refresh").arg(*key)),
              QStringLiteral("ref"));
}

TEST_F(SignInPages, AFailureAnUnansweredSignInAndACancelNeverLeaveThePageWaiting) {
    auto p = page<WizardFlickrController>();
    p->signinAction();
    answerError();
    EXPECT_EQ(p->signInState(), QStringLiteral("failed"));
    EXPECT_EQ(p->accountLine(), QStringLiteral("Login request did fail."));

    UserDefaults::standard().setInteger(
        QString::fromLatin1(WizardSignInController::kTimeoutSetting), 1);
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    p->signinAction();
    EXPECT_EQ(p->signInState(), QStringLiteral("waiting"));
    ASSERT_TRUE(waitUntil([&] { return p->signInState() == QStringLiteral("failed"); }, 5000));
    EXPECT_EQ(p->accountLine(), QStringLiteral("Login request did fail."));
    // A completion that comes after the page gave up is not taken.
    m_completion(Result<QString>(QStringLiteral("LATE")));
    settle();
    EXPECT_EQ(p->signInState(), QStringLiteral("failed"));
    EXPECT_EQ(successPosts(), 0);
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);

    // Cancel takes back the waiting sign-in of the provider.
    PendingSignIns::shared().beginWithState(QStringLiteral("flickr"), QStringLiteral("rt"), {});
    p->signinAction();
    p->cancelSignIn();
    EXPECT_EQ(p->signInState(), QStringLiteral("signedOut"));
    EXPECT_TRUE(p->signinEnabled());
    EXPECT_FALSE(PendingSignIns::shared().take(QStringLiteral("flickr"), QStringLiteral("rt")));
}

TEST_F(SignInPages, BoxTellsAFailedSignInInItsAlertAndStoresNothing) {
    const Dict before = VXCoreDataService::sharedInstance().getConnections();
    struct Case {
        Error error;
        QString title, text;
    };
    const QList<Case> cases = {
        // Box's own words from its page come as they are.
        {Error{QStringLiteral("box"),
               boxsignin::kProviderRefused,
               QStringLiteral("The user denied access to your application"),
               {}},
         QStringLiteral("The user denied access to your application"), QString()},
        // Anything else: the fixed message with what went wrong.
        {Error{QStringLiteral("box"), 400, QStringLiteral("invalid_grant"), {}},
         QStringLiteral("Unable to sign in to Box. Please try again or contact the support."),
         QStringLiteral("invalid_grant")},
    };
    auto p = page<WizardBoxViewController>();
    for (const Case& c : cases) {
        m_alerts->titles.clear();
        m_alerts->alerts.clear();
        p->signinAction();
        ASSERT_EQ(p->signInState(), QStringLiteral("waiting"));
        m_completion(c.error);
        settle();
        EXPECT_EQ(p->signInState(), QStringLiteral("failed"));
        EXPECT_TRUE(p->signinVisible());
        ASSERT_EQ(m_alerts->alerts.size(), 1) << c.title.toStdString();
        const Alert& shown = m_alerts->alerts.first();
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("Close")});
        EXPECT_EQ(shown.style, AlertStyle::Critical);
        EXPECT_EQ(shown.window, QStringLiteral("wizard"));
    }
    EXPECT_EQ(VXCoreDataService::sharedInstance().getConnections(), before);
    EXPECT_EQ(successPosts(), 0);

    // The other sign-in pages say it on their account line only.
    m_alerts->alerts.clear();
    auto flickr = page<WizardFlickrController>();
    flickr->signinAction();
    answerError();
    EXPECT_EQ(flickr->accountLine(), QStringLiteral("Login request did fail."));
    EXPECT_TRUE(m_alerts->alerts.isEmpty());
}

TEST_F(SignInPages, TheFourPagesAreMadeByTheirIdentifiers) {
    for (const char* id : {"WizardZoho", "WizardPcloud", "WizardFlickr", "WizardImgur"}) {
        std::unique_ptr<WizardManageConnectionViewController> made(
            WizardPageFactory::create(QString::fromLatin1(id)));
        ASSERT_TRUE(made) << id;
        EXPECT_TRUE(qobject_cast<WizardSignInController*>(made.get())) << id;
    }
}
