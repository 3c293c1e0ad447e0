// A new user's first sign-in on each page whose provider needs an application of the user's own
// (Dropbox, Google Drive, OneDrive, Box, Imgur): with nothing set up the page asks for it (the
// console, the redirect address to register, the client id and, where the provider issues one,
// the secret) and Sign in stays disabled until it is complete; Sign in then stores the client id
// as its setting and the secret in the keyring only, and the sign-in completes against the
// provider's fake and stores the connection.

#include "connections/pages/WizardDrive2ViewController.h"
#include "connections/pages/WizardDropboxViewController.h"
#include "connections/pages/WizardOneDriveViewController.h"
#include "connections/pages/WizardSignInController.h"
#include "deletion/ConnectionTestFixture.h"
#include "fakes/FakeBox.h"
#include "fakes/FakeDropbox.h"
#include "fakes/FakeGoogleDrive.h"
#include "fakes/FakeMicrosoft.h"
#include "platform/HttpClient.h"
#include "platform/UserDefaults.h"
#include "providers/ClientCredentials.h"
#include "providers/drives/BoxSignIn.h"
#include "providers/drives/DriveAddresses.h"
#include "providers/drives/DropboxAccounts.h"
#include "providers/drives/DropboxSignIn.h"
#include "providers/drives/OneDriveSignIn.h"
#include "providers/hosts/ImageHostAddresses.h"
#include "store/ConnectionSecrets.h"
#include "store/VXCoreDataService.h"
#include "store/services/PendingSignIns.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace sv;
using namespace sv::test;

namespace {

const QString kUid = QStringLiteral("dbid:first-sign-in");

// What a provider's row of the table does: the page, what the user types, how the browser's
// part of the sign-in ends, and what must be stored.
struct Provider {
    const char* id;
    const char* idSetting;
    const char* clientId;
    const char* secret;       // "" when the form has no secret field
    const char* redirectPage; // "" when the redirect is fixed
    std::function<std::unique_ptr<WizardManageConnectionViewController>()> page;
    // The page's form and sign-in action.
    std::function<ClientCredentialsForm*(WizardManageConnectionViewController*)> form;
    std::function<bool(WizardManageConnectionViewController*)> signinEnabled;
    std::function<void(WizardManageConnectionViewController*)> signIn;
};

template <class Page>
Provider row(const char* id, const char* idSetting, const char* clientId, const char* secret,
             const char* redirectPage) {
    return {id,
            idSetting,
            clientId,
            secret,
            redirectPage,
            [] { return std::make_unique<Page>(); },
            [](WizardManageConnectionViewController* p) {
                return static_cast<Page*>(p)->credentials();
            },
            [](WizardManageConnectionViewController* p) {
                return static_cast<Page*>(p)->signinEnabled();
            },
            [](WizardManageConnectionViewController* p) { static_cast<Page*>(p)->signinAction(); }};
}

class SignInApplications : public ConnectionTestFixture,
                           public ::testing::WithParamInterface<Provider> {
protected:
    void SetUp() override {
        ConnectionTestFixture::SetUp();
        ASSERT_TRUE(m_server.start());
        ASSERT_TRUE(m_dropboxServer.start());
        auto& d = UserDefaults::standard();
        for (const providerhosts::Host* h :
             {&driveaddresses::microsoftLogin(), &driveaddresses::microsoftGraph(),
              &driveaddresses::googleAccounts(), &driveaddresses::googleOAuth(),
              &driveaddresses::googleDriveApi(), &driveaddresses::boxApi(),
              &driveaddresses::boxAccount(), &hostaddresses::imgurApi()})
            d.setString(h->key, m_server.baseUrl());
        // Box and Dropbox both take their tokens at /oauth2/token.
        for (const providerhosts::Host* h :
             {&driveaddresses::dropboxApi(), &driveaddresses::dropboxOAuth()})
            d.setString(h->key, m_dropboxServer.baseUrl());
        // A new user: no application of any provider.
        for (const QString& id : clientcredentials::providers()) {
            const clientcredentials::Provider* p = clientcredentials::find(id);
            d.remove(p->idSetting);
            if (!p->secretSetting.isEmpty())
                d.remove(p->secretSetting);
            if (!p->redirectSetting.isEmpty())
                d.remove(p->redirectSetting);
        }
        m_browserLog = home() + QStringLiteral("/browser-first-sign-in.log");
        QFile::remove(m_browserLog);
        qputenv("SV_BROWSER_LOG", m_browserLog.toUtf8());
    }
    void TearDown() override {
        qunsetenv("SV_BROWSER_LOG");
        for (const QString& id : clientcredentials::providers())
            PendingSignIns::shared().cancel(id);
        DropboxAccounts::shared().remove(kUid);
        ConnectionTestFixture::TearDown();
    }
    QUrl opened() {
        QFile log(m_browserLog);
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return QUrl(QString::fromUtf8(log.readAll().trimmed().split('\n').last()));
    }
    // The browser asks the provider's authorize page and is sent on.
    QUrl followAuthorizePage(const QUrl& url) {
        HttpRequest r("GET", url.toString(QUrl::FullyEncoded));
        r.redirects = RedirectPolicy::Never;
        const auto answer = HttpClient().perform(r);
        EXPECT_TRUE(answer.ok());
        return answer.ok() ? QUrl(QString::fromUtf8(
                                 answer->headers.value("Location").value_or(QByteArray())))
                           : QUrl();
    }
    std::optional<QString> item(const QString& account) {
        return m_keyring->read(kKeyringService, account).valueOr({});
    }

    FakeHttpServer m_server;
    FakeHttpServer m_dropboxServer;
    FakeMicrosoft m_microsoft{m_server, QStringLiteral("ms-app")};
    FakeGoogleDrive m_google{m_server};
    FakeDropbox m_dropbox{m_dropboxServer, QStringLiteral("dbx-app"), kUid};
    FakeBox m_box{m_server, QStringLiteral("box-app"), QStringLiteral("box-shh")};
    QString m_browserLog;
};

} // namespace

TEST_P(SignInApplications, ThePageAsksForTheApplicationStoresItAndTheSignInCompletes) {
    const Provider& p = GetParam();
    const QString id = QString::fromLatin1(p.id);
    const auto page = p.page();
    ClientCredentialsForm* form = p.form(page.get());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->needed());
    EXPECT_FALSE(p.signinEnabled(page.get())) << "Sign in with no application";
    EXPECT_EQ(form->secretVisible(), *p.secret != '\0');
    EXPECT_EQ(form->redirectEditable(), *p.redirectPage != '\0');
    EXPECT_TRUE(form->consoleAddress().startsWith(QStringLiteral("https://")))
        << form->consoleAddress().toStdString();
    EXPECT_TRUE(form->explanation().contains(QStringLiteral("developer console")));
    // The explanation names the field as its label does ("App key:" asks for the app key).
    const QString label = form->clientIdLabel().chopped(1);
    EXPECT_TRUE(form->explanation().contains(QStringLiteral("enter its %1").arg(label),
                                             Qt::CaseInsensitive))
        << form->explanation().toStdString();
    if (!form->redirectEditable()) {
        // The address to register is shown and copied as it is.
        ASSERT_FALSE(form->redirect().isEmpty());
        form->copyRedirect();
        EXPECT_EQ(m_clipboard->text(), form->redirect());
    }

    // The user fills the form in.
    form->setClientId(QStringLiteral("  %1 ").arg(QString::fromLatin1(p.clientId)));
    if (form->redirectEditable()) {
        EXPECT_FALSE(p.signinEnabled(page.get())) << "Sign in without the redirect page";
        form->setRedirect(QString::fromLatin1(p.redirectPage));
    }
    if (form->secretVisible()) {
        EXPECT_FALSE(p.signinEnabled(page.get())) << "Sign in without the secret";
        form->setSecret(QString::fromLatin1(p.secret));
    }
    ASSERT_TRUE(p.signinEnabled(page.get()));
    QSignalSpy succeeded(page.get(), &WizardManageConnectionViewController::testSucceeded);
    p.signIn(page.get());

    // Stored: the client id as its setting, the secret in the keyring and nowhere else.
    const clientcredentials::Provider* stored = clientcredentials::find(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(UserDefaults::standard().stringForKey(QString::fromLatin1(p.idSetting)),
              QString::fromLatin1(p.clientId));
    if (*p.secret) {
        EXPECT_EQ(item(clientcredentials::secretAccount(id)), QString::fromLatin1(p.secret));
        EXPECT_TRUE(UserDefaults::standard().stringForKey(stored->secretSetting).isEmpty());
    } else {
        EXPECT_FALSE(item(clientcredentials::secretAccount(id)));
    }
    if (*p.redirectPage) {
        EXPECT_EQ(UserDefaults::standard().stringForKey(stored->redirectSetting),
                  QString::fromLatin1(p.redirectPage));
    }
    EXPECT_FALSE(form->needed());
    EXPECT_TRUE(form->secret().isEmpty()) << "the secret stays in the form";

    // The browser's part, as each provider ends it.
    const QUrl url = opened();
    const QUrlQuery query(url);
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    ASSERT_EQ(query.queryItemValue(QStringLiteral("client_id")), QString::fromLatin1(p.clientId))
        << url.toString().toStdString();
    if (id == QLatin1String("onedrive")) {
        const QUrlQuery back(followAuthorizePage(url));
        ASSERT_TRUE(onedrivesignin::handleRedirect(
            back.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), state, {}));
    } else if (id == QLatin1String("drive2")) {
        const QUrl loopback = followAuthorizePage(url);
        ASSERT_EQ(loopback.host(), QStringLiteral("127.0.0.1"));
        HttpClient().perform(HttpRequest("GET", loopback.toString(QUrl::FullyEncoded)));
        // The code exchange sends the secret the user entered.
        ASSERT_TRUE(waitUntil([&] {
            for (const FakeHttpRequest& r : m_server.requests())
                if (r.path == "/oauth2/v4/token")
                    return true;
            return false;
        }));
        for (const FakeHttpRequest& r : m_server.requests()) {
            if (r.path == "/oauth2/v4/token") {
                EXPECT_TRUE(r.body.contains("client_secret=g-shh")) << r.body.toStdString();
            }
        }
    } else if (id == QLatin1String("dropbox")) {
        EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                  QString::fromLatin1(p.redirectPage));
        m_dropbox.setAuthorizationCode(QStringLiteral("dbx-code"),
                                       query.queryItemValue(QStringLiteral("code_challenge")));
        ASSERT_TRUE(dropboxsignin::redirect({{QStringLiteral("code"), QStringLiteral("dbx-code")},
                                             {QStringLiteral("state"), state}}));
    } else if (id == QLatin1String("box")) {
        EXPECT_EQ(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
                  QString::fromLatin1(p.redirectPage));
        m_box.setAuthorizationCode(QStringLiteral("box-code"));
        ASSERT_TRUE(boxsignin::redirect({{QStringLiteral("code"), QStringLiteral("box-code")},
                                         {QStringLiteral("state"), state}}));
    } else if (id == QLatin1String("imgur")) {
        // Imgur hands the tokens to the redirect itself.
        const auto signIn = PendingSignIns::shared().take(id, state);
        ASSERT_TRUE(signIn && signIn->completion);
        signIn->completion({{QStringLiteral("access_token"), QStringLiteral("imgur-access")},
                            {QStringLiteral("refresh_token"), QStringLiteral("imgur-refresh")},
                            {QStringLiteral("account_username"), QStringLiteral("someone")},
                            {QStringLiteral("state"), state}});
    }
    ASSERT_TRUE(waitUntil([&] { return !succeeded.isEmpty(); }, 30000))
        << m_alerts->titles.join(" | ").toStdString() << " "
        << m_alerts->texts.join(" | ").toStdString();
    const QString key = succeeded.first().first().toString();
    Dict record = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    EXPECT_EQ(dict::getString(record, QStringLiteral("uploadMethod")), id);
    record.insert(QStringLiteral("key"), key);
    if (id != QLatin1String("dropbox")) {
        EXPECT_FALSE(
            ConnectionSecrets::standard().read(record).valueOr({}).value_or(QString()).isEmpty())
            << "no access token was stored";
    }
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join(" | ").toStdString();
    for (const FakeService* fake :
         std::initializer_list<const FakeService*>{&m_microsoft, &m_google, &m_dropbox, &m_box})
        EXPECT_TRUE(fake->problems().isEmpty()) << fake->problems().join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Providers, SignInApplications,
    ::testing::Values(
        row<WizardOneDriveViewController>("onedrive", "onedriveClientId", "ms-app", "", ""),
        row<WizardDrive2ViewController>("drive2", "googleDriveClientId", "g-app", "g-shh", ""),
        row<WizardDropboxViewController>("dropbox", "dropboxAppKey", "dbx-app", "",
                                         "https://pages.test/dropbox"),
        row<WizardBoxViewController>("box", "boxClientId", "box-app", "box-shh",
                                     "https://pages.test/box"),
        row<WizardImgurController>("imgur", "imgurClientId", "imgur-app", "imgur-shh", "")),
    [](const auto& info) {
        return std::string(info.param.id) == "drive2" ? std::string("GoogleDrive")
                                                      : std::string(info.param.id);
    });
