// The cloud-drive, image-host and HTTP-API branches through the real upload operation, with the
// recording provider clients standing in for the providers (their own clients plug in later):
// what each client is handed (the staged copy's bytes, names, keyring items), the payload of a
// success, the local refusals and endings with their alerts, and the failure alerts.

#include "UploadFixture.h"
#include "fakes/RecordingProviderClients.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "store/ConnectionSecrets.h"
#include "upload/StagingCopy.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadKeys.h"
#include "upload/dispatch/ProviderBranches.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>

using namespace sv;
using namespace sv::test;

namespace {

QString sha256(const QString& path) {
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? QString::fromLatin1(h.result().toHex())
                                                        : QString();
}

struct Secrets {
    Secrets(const char* p = "", const char* r = "", const char* t = "")
        : primary(QString::fromUtf8(p))
        , refresh(QString::fromUtf8(r))
        , tokenSecret(QString::fromUtf8(t)) {}
    QString primary, refresh, tokenSecret;
};

class ProviderDispatch : public UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        registerProviderBranches();
        m_log = home() + QStringLiteral("/calls.jsonl");
        RecordingProviderClients::install(m_log);
        UploadCompletion::setUploadEndHandler([this](const Dict& payload) {
            m_payloads.push_back(payload);
            return std::shared_ptr<Upload>();
        });
        m_folder = StagingCopy::folder() + QLatin1Char('/');
    }
    void TearDown() override {
        UploadCompletion::setUploadEndHandler({});
        UploadFixture::TearDown();
    }

    QString connection(const QString& type, const Dict& fields = {}, const Secrets& secrets = {}) {
        const QString key = addConnection(type, fields);
        const Dict record{{QStringLiteral("key"), key}, {QStringLiteral("uploadMethod"), type}};
        const std::pair<SecretKind, QString> items[] = {
            {SecretKind::Primary, secrets.primary},
            {SecretKind::Refresh, secrets.refresh},
            {SecretKind::TokenSecret, secrets.tokenSecret}};
        for (const auto& [kind, value] : items) {
            if (!value.isEmpty()) {
                EXPECT_TRUE(ConnectionSecrets(*m_keyring).write(record, value, kind).ok());
            }
        }
        return key;
    }

    QString png(const QString& name) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = home() + QStringLiteral("/files/") + name;
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Uploads one file and waits for its report and its clean-up; true on success.
    bool uploadOne(const QString& path, const QString& key,
                   const std::function<void(VXSSHUpload&)>& mark = {}) {
        const size_t index = m_results.size();
        start(path, key, mark);
        EXPECT_TRUE(waitForReports(index + 1));
        EXPECT_TRUE(waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 20000));
        dispatch::waitForGlobalQueues();
        settle();
        return m_results[index].success;
    }

    QList<QJsonObject> calls(const QString& call = {}) const {
        QList<QJsonObject> out;
        for (const QJsonObject& line : RecordingProviderClients::readLog(m_log))
            if (call.isEmpty() || line.value(QLatin1String("call")).toString() == call)
                out << line;
        return out;
    }

    List aborted() const { return UserDefaults::standard().arrayForKey(uploadkeys::aborted); }

    QString m_log;
    QString m_folder;
    std::vector<Dict> m_payloads;
};

} // namespace

TEST_F(ProviderDispatch, EachTypeHandsItsClientTheChosenBytesAndEndsWithItsPayloadKeys) {
    struct Case {
        QString type;
        Dict fields;
        Secrets secrets;
        bool staged;          // the client is handed a copy in the application folder
        QString callName;     // the name the client is given
        QJsonObject callArgs; // further arguments the client must see
        Dict payload;         // keys the payload must carry
    };
    const QString n = QStringLiteral("shot");
    const QString ne = QStringLiteral("shot.png");
    const Case cases[] = {
        {"imgbb",
         {},
         {"bb-key"},
         true,
         n,
         {{"apiKey", "bb-key"}},
         {{"url", "https://imgbb.test/shot"},
          {"directUrl", "https://imgbb.test/direct/shot"},
          {"deleteUrl", "https://imgbb.test/delete/shot"},
          {"uploadedTo", ""}}},
        {"vgy",
         {},
         {"vgy-key"},
         true,
         n,
         {{"apiKey", "vgy-key"}},
         {{"url", "https://vgy.test/shot"}, {"deleteUrl", "https://vgy.test/delete/shot"}}},
        {"lensdump",
         {},
         {"ld-key"},
         true,
         n,
         {{"apiKey", "ld-key"}},
         {{"url", "https://lensdump.test/shot"},
          {"directUrl", "https://lensdump.test/direct/shot"}}},
        {"api",
         {{"fileTypes", "Images"}},
         {},
         true,
         ne,
         {},
         {{"url", "https://api.test/shot.png"},
          {"directUrl", "https://api.test/shot.png"},
          {"api_rawbody", "{\"url\":\"https://api.test/shot.png\"}"},
          {"deleteHash", "del-shot.png"},
          {"uploadedTo", ""}}},
        {"imgur",
         {},
         {"im-token", "im-refresh"},
         true,
         n,
         {{"token", "im-token"}, {"refreshToken", "im-refresh"}},
         {{"url", "https://imgur.test/shot"},
          {"directUrl", "https://imgur.test/direct/shot"},
          {"deleteHash", "del-shot"}}},
        {"imgur",
         {{"imgur_copyimg", true}},
         {"im-token", "im-refresh"},
         true,
         n,
         {},
         {{"url", "https://imgur.test/direct/shot"}}},
        {"horizon",
         {},
         {"hz-key"},
         true,
         ne,
         {{"apiKey", "hz-key"}},
         {{"url", "https://horizon.test/shot.png"},
          {"deleteUrl", "https://horizon.test/delete/shot.png"},
          {"uploadedTo", ""}}},
        {"koofr",
         {{"username", "me@example.org"}},
         {"kf-pass"},
         true,
         ne,
         {{"apiKey", "kf-pass"}, {"username", "me@example.org"}},
         {{"url", "https://koofr.test/shot.png"}, {"uploadedTo", "shot.png"}}},
        {"kdrive",
         {{"driveId", "42"}, {"folderName", "Shots"}},
         {"kd-token"},
         true,
         ne,
         {{"driveId", "42"}, {"folderName", "Shots"}},
         {{"url", "https://kdrive.test/shot.png"}, {"uploadedTo", "id-shot.png"}}},
        {"zoho",
         {{"zoho_domain", "accounts.zoho.eu"}, {"zoho_apiDomain", "www.zohoapis.eu"}},
         {"zo-token", "zo-refresh"},
         true,
         ne,
         {{"refreshToken", "zo-refresh"}},
         {{"url", "https://zoho.test/shot.png"}, {"uploadedTo", "id-shot.png"}}},
        {"pcloud",
         {{"pcloud_hostname", "eapi.pcloud.com"}},
         {"pc-token"},
         true,
         ne,
         {{"token", "pc-token"}, {"hostname", "eapi.pcloud.com"}},
         {{"url", "https://pcloud.test/shot.png"},
          {"directUrl", "https://pcloud.test/shot.png"},
          {"uploadedTo", "id-shot.png"}}},
        {"onedrive",
         {},
         {"od-token", "od-refresh"},
         true,
         n,
         {{"accessToken", "od-token"}, {"refreshToken", "od-refresh"}},
         {{"onedrive_fileid", "id-shot.png"}, {"uploadedTo", ""}}},
        {"box",
         {},
         {"bx-token", "bx-refresh"},
         true,
         n,
         {{"accessToken", "bx-token"}},
         {{"box_fileId", "id-shot.png"}}},
        {"wetransfer",
         {},
         {"wt-key"},
         true,
         n,
         {{"apiKey", "wt-key"}},
         {{"url", "https://wetransfer.test/shot.png"}}},
        {"dropbox",
         {{"dropbox_uid", "dbid:77"}, {"dropbox_directlink", true}},
         {},
         true,
         n,
         {{"directLink", true}},
         {{"dropbox_uid", "dbid:77"}, {"uploadedTo", "/shot.png"}}},
        {"webdav",
         {},
         {},
         true,
         n,
         {},
         {{"driveIdentifier", "id-shot.png"}, {"uploadedTo", "shot.png"}}},
        {"nextcloud",
         {},
         {},
         true,
         n,
         {{"landingPage", false}},
         {{"driveIdentifier", "id-shot.png"}}},
        {"fastmail", {}, {}, true, n, {}, {{"url", "https://fastmail.test/shot.png"}}},
        {"drive2",
         {},
         {},
         false,
         n,
         {{"hasUploadObject", true}},
         {{"driveIdentifier", "id-shot.png"}, {"uploadedTo", "shot.png"}}},
        {"flickr",
         {{"flickr_userid", "12345@N00"}},
         {"fl-token", "", "fl-secret"},
         false,
         ne,
         {{"token", "fl-token"}, {"secret", "fl-secret"}},
         {{"url", "https://www.flickr.com/photos/12345@N00/5550001/"},
          {"flickr_imageid", "5550001"},
          {"uploadType", "flickr"},
          {"uploadedTo", ""}}},
    };
    const QString file = png(ne);
    const QString digest = sha256(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        QFile::remove(m_log);
        m_payloads.clear();
        const QString key = connection(c.type, c.fields, c.secrets);
        ASSERT_TRUE(uploadOne(file, key));
        QList<QJsonObject> sent;
        for (const QJsonObject& line : calls())
            if (line.contains(QLatin1String("path")))
                sent << line;
        ASSERT_EQ(sent.size(), 1);
        const QJsonObject call = sent.first();
        EXPECT_EQ(call.value("sha256").toString(), digest);
        EXPECT_EQ(call.value("name").toString(), c.callName);
        const QString path = call.value("path").toString();
        if (c.staged)
            EXPECT_EQ(path, m_folder + ne) << "a copy in the staging folder";
        else
            EXPECT_EQ(path, file);
        for (auto it = c.callArgs.begin(); it != c.callArgs.end(); ++it)
            EXPECT_EQ(call.value(it.key()), it.value()) << it.key().toStdString();
        ASSERT_EQ(m_payloads.size(), 1u);
        const Dict& payload = m_payloads.front();
        for (auto it = c.payload.begin(); it != c.payload.end(); ++it)
            EXPECT_EQ(payload.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(payload.value("connection").toString(), key);
        EXPECT_TRUE(payload.value("isImage").toBool());
        EXPECT_FALSE(QFileInfo::exists(m_folder + ne)) << "the staged copy is removed at the end";
        EXPECT_EQ(sha256(file), digest);
    }
    EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join(" | ").toStdString();
    EXPECT_TRUE(aborted().isEmpty());
}

TEST_F(ProviderDispatch, FilesThatAreNoImagesAreRefusedByTheImageHostsWithoutRetry) {
    const QString pdf = file(QStringLiteral("report.pdf"), "%PDF-1.4\n%%EOF\n");
    struct Case {
        QString type;
        Dict fields;
        Secrets secrets;
        QString title, text;
    };
    const Case cases[] = {
        {"imgbb",
         {},
         {"k"},
         "Unable to upload file to ImgBB",
         "Only image files are supported by ImgBB."},
        {"vgy",
         {},
         {"k"},
         "Unable to upload file to vgy.me",
         "Only image files are supported by vgy.me."},
        {"lensdump",
         {},
         {"k"},
         "Unable to upload file to Lensdump",
         "Only image files are supported by Lensdump."},
        {"imgur",
         {},
         {"t", "r"},
         "Unable to upload file to Imgur",
         "Only image files are supported by Imgur."},
        {"flickr",
         {},
         {"t", "", "s"},
         "Unable to upload file to Flickr",
         "Only image files are supported by Flickr."},
        {"api",
         {{"fileTypes", "Images"}},
         {},
         "Unable to upload file to custom API",
         "You have selected that only image files can be uploaded with the custom API, however, "
         "the "
         "selected file is not an image file (report.pdf)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        m_alerts->titles.clear();
        m_alerts->texts.clear();
        m_alerts->buttons.clear();
        m_alerts->answers = {1}; // "Dismiss"
        EXPECT_FALSE(uploadOne(pdf, connection(c.type, c.fields, c.secrets)));
        ASSERT_EQ(m_alerts->titles, QStringList{c.title});
        EXPECT_EQ(m_alerts->texts.first(), c.text);
        EXPECT_EQ(m_alerts->buttons.first(),
                  (QStringList{QStringLiteral("Show in File Manager"), QStringLiteral("Dismiss")}));
    }
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(aborted().isEmpty()) << "refusals are not offered for retry";
    EXPECT_TRUE(m_payloads.empty());
    EXPECT_FALSE(UserDefaults::standard().boolForKey(uploadkeys::isUploading));

    // A custom API that takes every kind of file.
    ASSERT_TRUE(uploadOne(pdf, connection(QStringLiteral("api"), {{"fileTypes", "All"}})));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls().first().value("name").toString(), QStringLiteral("report.pdf"));
}

TEST_F(ProviderDispatch, ImgurTakesImagesBelowTenMebibytesAndBothTokens) {
    const QString key = connection(QStringLiteral("imgur"), {}, {"t", "r"});
    struct Case {
        qint64 size;
        bool sent;
    };
    for (const Case c : {Case{10485760, false}, Case{10485759, true}}) {
        SCOPED_TRACE(c.size);
        QFile::remove(m_log);
        m_alerts->titles.clear();
        m_alerts->texts.clear();
        const QString path = home() + QStringLiteral("/files/big-%1.png").arg(c.size);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(c.size));
        f.close();
        EXPECT_EQ(uploadOne(path, key), c.sent);
        EXPECT_EQ(calls().size(), c.sent ? 1 : 0);
        if (!c.sent) {
            ASSERT_EQ(m_alerts->texts.size(), 1);
            EXPECT_EQ(
                m_alerts->texts.first(),
                QStringLiteral(
                    "Only image files with a maximum filesize of 10 MB are supported by Imgur."));
        }
    }
    EXPECT_TRUE(aborted().isEmpty());

    // Either token missing ends the upload before anything is sent.
    QFile::remove(m_log);
    const QString shot = png(QStringLiteral("shot.png"));
    for (const Secrets& s : {Secrets{"t", ""}, Secrets{"", "r"}}) {
        m_alerts->titles.clear();
        m_alerts->texts.clear();
        EXPECT_FALSE(uploadOne(shot, connection(QStringLiteral("imgur"), {}, s)));
        EXPECT_EQ(m_alerts->titles,
                  QStringList{QStringLiteral("Required Imgur credentials missing")});
        EXPECT_EQ(m_alerts->texts.value(0),
                  QStringLiteral("Please re-setup the Imgur connection in the preferences."));
    }
    m_alerts->titles.clear();
    EXPECT_FALSE(uploadOne(shot, connection(QStringLiteral("flickr"), {}, {"t"})));
    EXPECT_EQ(m_alerts->titles, QStringList{QStringLiteral("Required Flickr credentials missing")});
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("shot.png")));
}

TEST_F(ProviderDispatch, ClientFailuresShowTheTypesAlert) {
    struct Case {
        QString type;
        Dict fields;
        Secrets secrets;
        QString title;
    };
    const Case cases[] = {
        {"imgbb", {}, {"k"}, "Unable to upload to ImgBB."},
        {"vgy", {}, {"k"}, "Unable to upload to vgy.me."},
        {"lensdump", {}, {"k"}, "Unable to upload to Lensdump."},
        {"horizon", {}, {"k"}, "Unable to upload to Horizon."},
        {"koofr", {}, {"k"}, "Unable to upload to Koofr."},
        {"kdrive", {}, {"k"}, "Unable to upload to kDrive."},
        {"zoho", {}, {"t", "r"}, "Unable to upload to Zoho WorkDrive."},
        {"pcloud", {}, {"k"}, "Unable to upload file to pCloud"},
        {"api", {}, {}, "Unable to upload to custom API: boom"},
        {"flickr", {}, {"t", "", "s"}, "Unable to upload file to Flickr"},
        {"onedrive", {}, {"t", "r"}, "Unable to upload file to OneDrive"},
        {"imgur", {}, {"t", "r"}, "Unable to upload to Imgur."},
        {"webdav", {}, {}, "Unable to upload file to WebDAV Server"},
        {"nextcloud", {}, {}, "Unable to upload file to WebDAV Server"},
        {"fastmail", {}, {}, "Unable to upload file to WebDAV Server"},
    };
    QJsonObject script;
    for (const Case& c : cases)
        script.insert(c.type, QJsonObject{{"fail", "boom"}});
    RecordingProviderClients::install(m_log, script);
    const QString shot = png(QStringLiteral("shot.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        m_alerts->titles.clear();
        m_alerts->texts.clear();
        EXPECT_FALSE(uploadOne(shot, connection(c.type, c.fields, c.secrets)));
        ASSERT_EQ(m_alerts->titles, QStringList{c.title});
        // Flickr's fallback text stands only for an error without a description.
        EXPECT_EQ(m_alerts->texts.first(), QStringLiteral("boom"));
    }
    EXPECT_EQ(aborted().size(), qsizetype(std::size(cases))) << "failures are offered for retry";
    EXPECT_TRUE(m_payloads.empty());
}

TEST_F(ProviderDispatch, ZohoStoresTheTokenItGetsAndStopsWhenTheRefreshFails) {
    const QString key =
        connection(QStringLiteral("zoho"), {{"zoho_expiry", qint64(100)}}, {"old", "refresh"});
    // The record changes after the upload started: the update lands on what is stored then.
    RecordingProviderClients::install(
        m_log, {{"zoho", QJsonObject{{"update", QJsonObject{{"token", "new-token"},
                                                            {"expiry", qint64(4102444800)}}}}}});
    const QString shot = png(QStringLiteral("shot.png"));
    ASSERT_TRUE(uploadOne(shot, key, [key](VXSSHUpload&) {
        VXCoreDataService::sharedInstance().updateConnections([key](Dict& all, QString&) {
            Dict r = all.value(key).toMap();
            r.insert(QStringLiteral("name"), QStringLiteral("renamed meanwhile"));
            all.insert(key, r);
            return Status();
        });
    }));
    const Dict stored = VXCoreDataService::sharedInstance().getConnectionWithKey(key);
    EXPECT_EQ(stored.value("zoho_expiry").toLongLong(), 4102444800);
    EXPECT_EQ(stored.value("name").toString(), QStringLiteral("renamed meanwhile"));
    auto token = m_keyring->read(kKeyringService, QStringLiteral("connection-%1-zoho").arg(key));
    ASSERT_TRUE(token.ok() && token->has_value());
    EXPECT_EQ(**token, QStringLiteral("new-token"));

    QFile::remove(m_log);
    RecordingProviderClients::install(
        m_log, {{"zoho", QJsonObject{{"refresh", false}, {"refreshError", "invalid_grant"}}}});
    EXPECT_FALSE(uploadOne(shot, key));
    EXPECT_EQ(
        m_alerts->titles.value(0),
        QStringLiteral("Unable to upload to Zoho WorkDrive: Access token could not be refreshed. "
                       "Please try to sign in again."));
    EXPECT_EQ(m_alerts->texts.value(0), QStringLiteral("invalid_grant"));
    EXPECT_TRUE(calls(QStringLiteral("upload")).isEmpty());
}

TEST_F(ProviderDispatch, WebDavNamesWithoutSpacesGoToACopyAndTheUsersFileStays) {
    const struct {
        qint64 setting;
        const char* name;
    } cases[] = {{1, "My_File"}, {2, "My+File"}, {0, "My-File"}};
    const QString original = png(QStringLiteral("My File.png"));
    const QString digest = sha256(original);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        QFile::remove(m_log);
        UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), c.setting);
        ASSERT_TRUE(uploadOne(original, connection(QStringLiteral("webdav"))));
        ASSERT_EQ(calls().size(), 1);
        const QJsonObject call = calls().first();
        EXPECT_EQ(call.value("name").toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(call.value("path").toString().toStdString(),
                  (m_folder + QString::fromLatin1(c.name) + ".png").toStdString());
        EXPECT_EQ(call.value("convertedPath").toString(), call.value("path").toString());
        EXPECT_EQ(call.value("sha256").toString(), digest);
        EXPECT_EQ(sha256(original), digest) << "the user's file is where it was";
        EXPECT_FALSE(QFileInfo::exists(call.value("path").toString())) << "the copy is removed";
    }
}

TEST_F(ProviderDispatch, EndedConnectionKindsTellTheUserAndKeepTheFileForRetry) {
    const QString shot = png(QStringLiteral("shot.png"));
    int errorIcons = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(
        notes::setStatusMenubarIcon, [&errorIcons](const Notification& n) {
            if (n.userInfo.value(QStringLiteral("iconName")).toString() ==
                QLatin1String("menu-error"))
                ++errorIcons;
        });
    const struct {
        const char* type;
        const char* title;
        int icons;
    } cases[] = {
        {"svcloud", "Skyvessel Cloud has been discontinued on January 31st, 2024", 0},
        {"drive", "This kind of Google Drive connection has been deprecated", 1},
    };
    int listed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        m_alerts->titles.clear();
        errorIcons = 0;
        EXPECT_FALSE(uploadOne(shot, connection(QString::fromLatin1(c.type))));
        EXPECT_EQ(m_alerts->titles, QStringList{QString::fromLatin1(c.title)});
        EXPECT_EQ(errorIcons, c.icons);
        EXPECT_EQ(aborted().size(), ++listed);
        EXPECT_FALSE(UserDefaults::standard().boolForKey(uploadkeys::isUploading));
    }
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(m_payloads.empty());
}

TEST_F(ProviderDispatch, ADropboxAccountNoLongerSignedInEndsBeforeStaging) {
    RecordingProviderClients::install(m_log, {{"dropbox", QJsonObject{{"noSession", true}}}});
    EXPECT_FALSE(uploadOne(png(QStringLiteral("shot.png")),
                           connection(QStringLiteral("dropbox"), {{"dropbox_uid", "dbid:1"}})));
    EXPECT_EQ(m_alerts->titles,
              QStringList{QStringLiteral("The internal Dropbox session does no longer exist")});
    EXPECT_TRUE(calls(QStringLiteral("start")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("shot.png")));
}

TEST_F(ProviderDispatch, AScreenshotKeepsAnOlderCaptureOfItsNameAndSendsItsOwnBytes) {
    // A screenshot's own file goes once its preview is made: its digest is taken before.
    const QString shot = png(QStringLiteral("shot.png"));
    const QString digest = sha256(shot);
    const QString older = m_folder + QStringLiteral("shot.png");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older capture");
    }
    const QString key = connection(QStringLiteral("imgbb"), {}, {"k"});
    ASSERT_TRUE(uploadOne(shot, key, [](VXSSHUpload& u) { u.setScreenshot(true); }));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls().first().value("sha256").toString(), digest);
    EXPECT_NE(calls().first().value("path").toString(), older);
    EXPECT_EQ(readFile(older), QByteArray("an older capture"));
    EXPECT_FALSE(QFileInfo::exists(calls().first().value("path").toString()));

    // An ordinary upload replaces the stale file with its copy.
    QFile::remove(m_log);
    const QString plain = png(QStringLiteral("shot.png"));
    ASSERT_TRUE(uploadOne(plain, key));
    EXPECT_EQ(calls().first().value("path").toString(), older);
    EXPECT_EQ(calls().first().value("sha256").toString(), sha256(plain));
}

TEST_F(ProviderDispatch, ATypeWithoutItsClientEndsWithItsFailureAlert) {
    ProviderClients::shared().update([](ProviderClientFactories& f) { f.horizon = nullptr; });
    EXPECT_FALSE(uploadOne(png(QStringLiteral("shot.png")),
                           connection(QStringLiteral("horizon"), {}, {"k"})));
    EXPECT_EQ(m_alerts->titles, QStringList{QStringLiteral("Unable to upload to Horizon.")});
    EXPECT_EQ(
        m_alerts->texts.value(0),
        QStringLiteral("Uploading to Horizon is not available in this version of Skyvessel."));
}

TEST_F(ProviderDispatch, AnAbortDuringTheTransferStopsTheClientWithoutAnAlert) {
    const struct {
        const char* type;
        Secrets secrets;
    } cases[] = {{"imgbb", {"k"}}, {"koofr", {"k"}}, {"box", {"t", "r"}}, {"pcloud", {"k"}}};
    RecordingProviderClients::install(m_log);
    const QString shot = png(QStringLiteral("shot.png"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        m_alerts->titles.clear();
        // The first progress report comes with the user's abort.
        bool aborting = true;
        auto token = NotificationCenter::defaultCenter().addObserver(
            notes::setUploadPercentage, [&aborting](const Notification& n) {
                if (aborting && n.userInfo.value(QStringLiteral("percentage")).toLongLong() > 0) {
                    aborting = false;
                    NotificationCenter::defaultCenter().post(notes::abortUpload);
                }
            });
        EXPECT_FALSE(uploadOne(shot, connection(QString::fromLatin1(c.type), {}, c.secrets)));
        NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_FALSE(aborting);
        EXPECT_TRUE(m_alerts->titles.isEmpty()) << m_alerts->titles.join(" | ").toStdString();
    }
    EXPECT_TRUE(m_payloads.empty());
    EXPECT_TRUE(aborted().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m_folder + QStringLiteral("shot.png")))
        << "a user abort removes the staged copy kept as the temporary file";
}
