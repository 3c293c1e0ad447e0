// The settings summary of the diagnostics window, the support message, and the survey's record,
// review file and send (to a fake endpoint on loopback).
#include "RecordingAlerts.h"
#include "RecordingUrlOpener.h"
#include "TestEnvironment.h"
#include "app/DiagnosticsViewModel.h"
#include "app/SurveyViewModel.h"
#include "fakes/FakeHttpServer.h"
#include "platform/ApplicationSecret.h"
#include "platform/MemoryClipboard.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/Shortcut.h"
#include "platform/UserDefaults.h"
#include "store/VXCoreDataService.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;

namespace {

void useSecureStore() {
    if (!SecureDefaults::standard().hasSecret())
        SecureDefaults::standard().setSecret(makeApplicationSecret());
}

void saveTwoSftpAndOneS3() {
    auto record = [](const char* type, int sortIndex) {
        return Dict{{QStringLiteral("uploadMethod"), QLatin1String(type)},
                    {QStringLiteral("sortIndex"), sortIndex},
                    {QStringLiteral("password"), QStringLiteral("hunter2-secret")}};
    };
    ASSERT_TRUE(VXCoreDataService::sharedInstance().saveConnections(
        {{QStringLiteral("c-b"), record("sftp", 2)},
         {QStringLiteral("c-a"), record("s3", 1)},
         {QStringLiteral("c-c"), record("sftp", 3)}}));
}

TEST(SettingsSummary, HoldsTheTablesSettingsAndEveryConnectionButNoSecret) {
    useSecureStore();
    saveTwoSftpAndOneS3();
    UserDefaults& d = UserDefaults::standard();
    d.setString(QStringLiteral("filenameConfig"), QStringLiteral("%filename%-&-%random-5%"));
    d.setInteger(QStringLiteral("shortener_5"), 4);
    d.remove(QStringLiteral("zone"));
    SecureDefaults::standard().setString(QStringLiteral("bitly_accesstoken"),
                                         QStringLiteral("bitly-secret-token"));
    SecureDefaults::standard().setInteger(QStringLiteral("randomizeFilenames"), 3);
    SecureDefaults::standard().setBool(QStringLiteral("notifications"), true);

    const std::optional<QByteArray> data = DiagnosticsViewModel::settingsData();
    ASSERT_TRUE(data);
    for (const char* secret : {"bitly-secret-token", "hunter2-secret"})
        EXPECT_FALSE(data->contains(secret)) << secret;
    const QJsonObject summary = QJsonDocument::fromJson(*data).object();
    EXPECT_EQ(summary.value(QStringLiteral("filenameConfig")).toString(),
              QStringLiteral("%filename%-&-%random-5%"));
    EXPECT_EQ(summary.value(QStringLiteral("shortener")).toInt(), 4);
    EXPECT_FALSE(summary.contains(QStringLiteral("zone")));
    EXPECT_EQ(summary.value(QStringLiteral("randomizeFilenames")).toInt(), 3);
    EXPECT_TRUE(summary.value(QStringLiteral("notifications")).toBool());
    const QJsonArray connections = summary.value(QStringLiteral("connections")).toArray();
    ASSERT_EQ(connections.size(), 3);
    EXPECT_EQ(connections.at(0).toObject(),
              (QJsonObject{{QStringLiteral("service"), QStringLiteral("s3")},
                           {QStringLiteral("sortIndex"), 1}}));
    EXPECT_EQ(connections.at(2).toObject().value(QStringLiteral("sortIndex")).toInt(), 3);
}

TEST(SupportMessage, AmpersandsOfTheLogBecomeAndTheSettingsKeepThem) {
    const QString body = DiagnosticsViewModel::mailBody(QStringLiteral("upload A & B failed"),
                                                        QStringLiteral("{\"a\": \"x&y\"}"));
    EXPECT_TRUE(body.contains(QStringLiteral("App Logs:\n\nupload A and B failed\n")));
    EXPECT_TRUE(body.contains(QStringLiteral("App Preferences:\n\n{\"a\": \"x&y\"}")));
    // Without a log the settings are still there.
    EXPECT_TRUE(DiagnosticsViewModel::mailBody({}, QStringLiteral("{}"))
                    .endsWith(QStringLiteral("App Preferences:\n\n{}")));
    // A long log keeps its newest whole lines.
    QString log;
    for (int i = 0; i < 5000; ++i)
        log += QStringLiteral("line %1\n").arg(i);
    const QString cut = DiagnosticsViewModel::mailBody(log, {});
    EXPECT_TRUE(cut.contains(QStringLiteral("line 4999\n")));
    EXPECT_FALSE(cut.contains(QStringLiteral("line 0\n")));
    EXPECT_TRUE(cut.contains(QStringLiteral("(earlier lines left out)\nline ")));

    const QUrl mailto(DiagnosticsViewModel::mailtoUrl(QStringLiteral("help@example.org"),
                                                      QStringLiteral("Subject & more"), body));
    EXPECT_EQ(mailto.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(mailto);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("SUBJECT"), QUrl::FullyDecoded),
              QStringLiteral("Subject & more"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("BODY"), QUrl::FullyDecoded), body);
}

TEST(SupportMessage, SendEmailHandsTheNewestLogAndTheSummaryToTheMailProgram) {
    useSecureStore();
    QStringList mails;
    ShellServices services;
    services.openMail = [&mails](const QString& mailto) {
        mails << mailto;
        return true;
    };
    DiagnosticsViewModel model(services);
    model.sendEmail();
    ASSERT_EQ(mails.size(), 1);
    const QUrlQuery query{QUrl(mails.first())};
    const QString body = query.queryItemValue(QStringLiteral("BODY"), QUrl::FullyDecoded);
    EXPECT_TRUE(body.contains(QStringLiteral("\"connections\"")));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("SUBJECT"), QUrl::FullyDecoded),
              QStringLiteral("Skyvessel Support Request"));
}

TEST(SupportMessage, CopySettingsPutsTheSummaryOnTheClipboard) {
    useSecureStore();
    auto clipboard = std::make_shared<MemoryClipboard>();
    ShellServices services;
    services.clipboard = clipboard;
    DiagnosticsViewModel(services).copySettings();
    EXPECT_TRUE(QJsonDocument::fromJson(clipboard->text().toUtf8())
                    .object()
                    .contains(QStringLiteral("connections")));
}

TEST(SurveyRecord, ShortcutsCountAsSetAbove150BytesAndConnectionTypesOnce) {
    EXPECT_EQ(SurveyViewModel::shortcutSet(QByteArray(150, 'x')), 0);
    EXPECT_EQ(SurveyViewModel::shortcutSet(QByteArray(151, 'x')), 1);
    EXPECT_EQ(SurveyViewModel::shortcutSet(QVariant()), 0);
    // A recorded shortcut's archive is above the line.
    Shortcut s;
    s.keyCode = 32;
    s.modifierFlags = Shortcut::kControl;
    EXPECT_EQ(SurveyViewModel::shortcutSet(s.archive()), 1);

    const QJsonObject part = SurveyViewModel::connectionsPart(
        {Dict{{QStringLiteral("uploadMethod"), QStringLiteral("sftp")}},
         Dict{{QStringLiteral("uploadMethod"), QStringLiteral("s3")}},
         Dict{{QStringLiteral("uploadMethod"), QStringLiteral("sftp")}}});
    EXPECT_EQ(part.value(QStringLiteral("count")).toInt(), 2);
    EXPECT_EQ(part.value(QStringLiteral("types")).toArray(),
              (QJsonArray{QStringLiteral("sftp"), QStringLiteral("s3")}));
}

TEST(SurveyRecord, SettingsReadAsTheirLabels) {
    useSecureStore();
    UserDefaults& d = UserDefaults::standard();
    SecureDefaults& s = SecureDefaults::standard();
    struct Case {
        qint64 annotate, randomize, shortener, landingType;
        const char *annotateLabel, *randomizeLabel, *shortenerLabel,
            *typeLabel; // nullptr: left out
    };
    const Case cases[] = {
        {0, 0, 0, 0, "skyvessel", "original_filename", "none", "custom"},
        {7, 6, 7, 6, "skyvessel", "original_filename", nullptr, nullptr},
        {6, 5, 2, 5, "cleanshotx", "mnemonic", "rebrandly", "template5"},
        {1, 1, 3, 1, "preview", "random_suffix", "custom", "template1"},
    };
    for (const Case& c : cases) {
        s.setInteger(QStringLiteral("annotate_app"), c.annotate);
        s.setInteger(QStringLiteral("randomizeFilenames"), c.randomize);
        d.setInteger(QStringLiteral("shortener_5"), c.shortener);
        d.setInteger(QStringLiteral("LandingPageType"), c.landingType);
        const QJsonObject prefs =
            SurveyViewModel::surveyData().value(QStringLiteral("preferences")).toObject();
        const QJsonObject upload = prefs.value(QStringLiteral("upload")).toObject();
        const QJsonObject landing = prefs.value(QStringLiteral("landingPage")).toObject();
        EXPECT_EQ(prefs.value(QStringLiteral("screenshot"))
                      .toObject()
                      .value(QStringLiteral("annotate"))
                      .toString(),
                  QLatin1String(c.annotateLabel));
        EXPECT_EQ(upload.value(QStringLiteral("randomizeFilenames")).toString(),
                  QLatin1String(c.randomizeLabel));
        EXPECT_EQ(upload.contains(QStringLiteral("shortener")), c.shortenerLabel != nullptr)
            << c.shortener;
        if (c.shortenerLabel) {
            EXPECT_EQ(upload.value(QStringLiteral("shortener")).toString(),
                      QLatin1String(c.shortenerLabel));
        }
        EXPECT_EQ(landing.contains(QStringLiteral("type")), c.typeLabel != nullptr)
            << c.landingType;
        if (c.typeLabel) {
            EXPECT_EQ(landing.value(QStringLiteral("type")).toString(), QLatin1String(c.typeLabel));
        }
    }
    d.remove(QStringLiteral("LandingPageType"));
}

TEST(SurveyReview, TheFileIsPrivateAndReplacesWhateverLayAtItsName) {
    useSecureStore();
    const Result<QString> folder = paths::temporaryFolder();
    ASSERT_TRUE(folder);
    const QString target = test::writeFile(QStringLiteral("survey-victim.txt"), "keep me");
    const QString path = *folder + QStringLiteral("skyvessel-user-survey.txt");
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(target, path));
    const Result<QString> written = SurveyViewModel::writeData();
    ASSERT_TRUE(written) << written.error().message.toStdString();
    EXPECT_EQ(*written, path);
    EXPECT_EQ(test::readFile(target), QByteArray("keep me"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(QJsonDocument::fromJson(test::readFile(path))
                    .object()
                    .contains(QStringLiteral("preferences")));

    auto opener = std::make_shared<test::RecordingUrlOpener>();
    ShellServices services;
    services.urls = opener;
    SurveyViewModel(services).reviewData();
    ASSERT_EQ(opener->opened.size(), 1);
    EXPECT_EQ(opener->opened.first().toLocalFile(), path);
}

TEST(SurveySend, AnArrivedRecordThanksTheUserAndAFailedOneSaysSoAndStaysUnsent) {
    useSecureStore();
    test::FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.route("POST", "/user-survey/receive.php", test::FakeHttpResponse{});
    test::FakeHttpServer failing;
    ASSERT_TRUE(failing.start());
    test::FakeHttpResponse refused;
    refused.status = 500;
    failing.route("POST", "/user-survey/receive.php", refused);
    struct Case {
        const char* what;
        QString endpoint;
        bool sent;
    };
    const Case cases[] = {
        {"arrived", server.baseUrl(), true},
        {"refused by the server", failing.baseUrl(), false},
        {"server unreachable", QStringLiteral("http://127.0.0.1:1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().setString(QStringLiteral("surveyEndpoint"), c.endpoint);
        UserDefaults::standard().remove(QStringLiteral("userSurveySent2021"));
        auto alerts = std::make_shared<test::RecordingAlerts>();
        ShellServices services;
        services.alerts = alerts;
        SurveyViewModel model(services);
        bool closed = false;
        QObject::connect(&model, &WindowModel::closeRequested, [&closed] { closed = true; });
        model.sendData();
        ASSERT_TRUE(model.sending());
        ASSERT_TRUE(test::waitUntil([&] { return !model.sending(); }, 15000));
        EXPECT_EQ(alerts->titles, QStringList{c.sent ? QStringLiteral("Thank you very much for your support!")
                                                     : QStringLiteral("The survey could not be sent.")});
        EXPECT_EQ(closed, c.sent);
        EXPECT_EQ(UserDefaults::standard().boolForKey(QStringLiteral("userSurveySent2021")), c.sent);
        if (!c.sent) {
            EXPECT_FALSE(alerts->texts.value(0).isEmpty()) << "the reason is given";
        }
    }
    ASSERT_EQ(server.requestCount(), 1);
    const test::FakeHttpRequest request = server.lastRequest();
    EXPECT_FALSE(request.body.contains('\n')); // compact
    const QJsonObject record = QJsonDocument::fromJson(request.body).object();
    EXPECT_TRUE(
        record.value(QStringLiteral("connections")).toObject().contains(QStringLiteral("types")));
    EXPECT_TRUE(
        record.value(QStringLiteral("uploads")).toObject().contains(QStringLiteral("count")));
}

} // namespace
