// AI file names against fakes of the maker's signed service and of OpenAI chat completions:
// the request each receives, the name rules, the rename (never over another file) and the
// failures that keep the capture's own name.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "fakes/FakeAIServices.h"
#include "links/AIFilenames.h"
#include "links/SKVRequestSigner.h"
#include "platform/ExtendedAttributes.h"
#include "platform/PropertyList.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kSecret = QStringLiteral(
    "s3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3tS3cr3t");

struct Outcome {
    bool done = false;
    bool success = false;
    QString path;
};

class AIFilenamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDefaults::standard().setString(QStringLiteral("aiFilenameSigningSecret"), kSecret);
        ASSERT_TRUE(fake.start());
        fake.install();
        alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(alerts);
        SecureDefaults::standard().setSecret(QStringLiteral("ai-test-secret"));
        ai::setGeneratingWindow([this](bool shown) { windowEvents << shown; });
        folder = QDir::homePath() + QStringLiteral("/shots");
        QDir().mkpath(folder);
        shot = folder + QStringLiteral("/Screenshot 1.png");
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(shot, "PNG"));
    }
    void TearDown() override {
        ai::setGeneratingWindow({});
        AlertService::setShared(nullptr);
    }

    Outcome run(const std::function<void(AIFilenameCompletion)>& start) {
        Outcome outcome;
        int calls = 0;
        start([&](bool ok, const QString& path) {
            ++calls;
            outcome = {true, ok, path};
        });
        EXPECT_TRUE(waitUntil([&] { return outcome.done; }, 20000));
        waitUntil([] { return false; }, 50);
        EXPECT_EQ(calls, 1);
        return outcome;
    }
    Outcome maker() {
        return run([&](AIFilenameCompletion c) {
            ai::askSkyvesselAIForGeneratedFilename(shot, QStringLiteral("png"), c);
        });
    }
    Outcome openAI(const QString& key = QStringLiteral("sk-test")) {
        return run([&](AIFilenameCompletion c) {
            ai::askOpenAIForGeneratedFilename(shot, QStringLiteral("png"), key, c);
        });
    }

    FakeAIServices fake{kSecret, QStringLiteral("sk-test")};
    std::shared_ptr<RecordingAlerts> alerts;
    QList<bool> windowEvents;
    QString folder;
    QString shot;
};

} // namespace

TEST(SKVRequestSigner, SignsTheBodyWithHmacSha256InLowerCaseHex) {
    // RFC 4231 test case 2.
    const SKVRequestSigner signer(QStringLiteral("Jefe"));
    EXPECT_EQ(signer.signatureFor("what do ya want for nothing?"),
              QStringLiteral("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    const QString empty = signer.signatureFor({});
    EXPECT_EQ(empty.size(), 64);
    EXPECT_EQ(empty, empty.toLower());
    const HttpRequest request =
        signer.signedRequestWithUrl(QStringLiteral("http://h/p"), "image/png", "body");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.value("X-Skyvessel-Signature"),
              signer.signatureFor("body").toLatin1());
    EXPECT_EQ(request.headers.value("Content-Type"), QByteArray("image/png"));
}

TEST_F(AIFilenamesTest, MakersServiceNamesTheFileFromASignedRequest) {
    UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), 1);
    const Outcome outcome = maker();
    ASSERT_TRUE(outcome.success) << fake.problems().join(u'\n').toStdString();
    EXPECT_TRUE(fake.problems().isEmpty()) << fake.problems().join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo(outcome.path)
                    .fileName()
                    .contains(QRegularExpression(
                        QStringLiteral("^terminal_window_build_log-[A-Za-z0-9]{4}\\.png$"))))
        << outcome.path.toStdString();
    EXPECT_EQ(QFileInfo(outcome.path).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo::exists(outcome.path));
    EXPECT_FALSE(QFileInfo::exists(shot));
    EXPECT_EQ(windowEvents, (QList<bool>{true, false}));
}

TEST_F(AIFilenamesTest, MakersServiceFailuresKeepTheName) {
    struct Case {
        const char* name;
        bool healthy;
        FakeHttpResponse answer;
        const char* alertText; // empty: no alert
    };
    const Case cases[] = {
        {"not available", false, FakeHttpResponse::json(200, R"({"filename":"x"})"), ""},
        {"rate limited", true, FakeHttpResponse::json(429, R"({"detail":"slow down"})"), ""},
        {"too large", true, FakeHttpResponse::json(413, R"({"detail":"big"})"), ""},
        {"detail shown verbatim", true,
         FakeHttpResponse::json(500, R"({"detail":"Broke %@ 100%"})"), "Broke %@ 100%"},
        {"detail not text", true, FakeHttpResponse::json(500, R"({"detail":[1]})"),
         "See log file for details."},
        {"no detail", true, FakeHttpResponse::json(500, R"({})"), ""},
        {"a name of only slashes", true, FakeHttpResponse::json(200, R"({"filename":"//"})"), ""},
    };
    for (const Case& c : cases) {
        fake.setHealthy(c.healthy);
        fake.setFilenameAnswer(c.answer);
        alerts->titles.clear();
        alerts->texts.clear();
        EXPECT_FALSE(maker().success) << c.name;
        EXPECT_TRUE(QFileInfo::exists(shot)) << c.name;
        if (*c.alertText) {
            EXPECT_EQ(alerts->titles, QStringList{QStringLiteral("Request to Skyvessel AI failed")})
                << c.name;
            EXPECT_EQ(alerts->texts, QStringList{QString::fromUtf8(c.alertText)}) << c.name;
        } else {
            EXPECT_TRUE(alerts->titles.isEmpty()) << c.name;
        }
    }
}

TEST_F(AIFilenamesTest, AnAnswersControlCharactersNeitherCutNorDisguiseTheName) {
    struct Case {
        const char* name;
        const char* answer; // a JSON string
        const char* stem;   // what the new name starts with, before "-xxxx.png"
    } cases[] = {
        {"a NUL", R"("abc\u0000def")", "abcdef"},
        {"a line break and an escape sequence", R"("two\nlines\u001b[31m")", "twolines[31m"},
        {"a right-to-left override", R"("invoice\u202egnp.exe")", "invoicegnp.exe"},
        {"a leading dot", R"(".hidden")", "hidden"},
        {"a leading dash", R"("-rf")", "rf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.setFilenameAnswer(
            FakeHttpResponse::json(200, QByteArray(R"({"filename":)") + c.answer + "}"));
        const Outcome outcome = maker();
        ASSERT_TRUE(outcome.success);
        const QString name = QFileInfo(outcome.path).fileName();
        EXPECT_TRUE(name.contains(QRegularExpression(
            QStringLiteral("^") + QRegularExpression::escape(QString::fromUtf8(c.stem)) +
            QStringLiteral("-[A-Za-z0-9]{4}\\.png$"))))
            << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(outcome.path)) << "the reported path is the file's own";
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name});
        QFile::rename(outcome.path, shot);
    }
}

TEST_F(AIFilenamesTest, OpenAIDescriptionFormNamesAndDescribesTheFile) {
    SecureDefaults::standard().setBool(QStringLiteral("screenshot_copy"), true);
    SecureDefaults::standard().setInteger(QStringLiteral("ai_screenshot_detail"), 1);
    UserDefaults::standard().setBool(QStringLiteral("ai_screenshot_description"), true);
    fake.setChatContent(QStringLiteral(
        R"({"filename":"../etc/Passwd Viewer","description":"A text editor with a file."})"));
    const Outcome outcome = openAI();
    ASSERT_TRUE(outcome.success) << fake.problems().join(u'\n').toStdString();
    // The slashes and the leading dots are gone: the file stays in its folder, not hidden.
    EXPECT_EQ(QFileInfo(outcome.path).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(outcome.path).fileName().startsWith(QStringLiteral("etcpasswd-viewer-")));
    const auto comment = ExtendedAttributes::value(
        QStringLiteral("com.apple.metadata:kMDItemComment"), outcome.path, false);
    ASSERT_TRUE(comment.ok());
    EXPECT_EQ(plist::read(comment.value()).value().toString(),
              QStringLiteral("A text editor with a file."));

    const QJsonObject body = QJsonDocument::fromJson(fake.lastChatBody()).object();
    EXPECT_EQ(body.value(QLatin1String("reasoning_effort")).toString(), QStringLiteral("low"));
    const QJsonArray messages = body.value(QLatin1String("messages")).toArray();
    EXPECT_EQ(messages.at(0).toObject().value(QLatin1String("content")).toString(),
              ai::systemPrompt(true));
    const QJsonObject image = messages.at(1)
                                  .toObject()
                                  .value(QLatin1String("content"))
                                  .toArray()
                                  .at(1)
                                  .toObject()
                                  .value(QLatin1String("image_url"))
                                  .toObject();
    EXPECT_EQ(image.value(QLatin1String("detail")).toString(), QStringLiteral("high"));
    const QImage sent = QImage::fromData(
        QByteArray::fromBase64(image.value(QLatin1String("url")).toString().mid(23).toLatin1()),
        "JPEG");
    EXPECT_EQ(sent.size(), QSize(800, 600));

    // Plain text where JSON is due: failure, the name stays.
    fake.setChatContent(QStringLiteral("just words"));
    QFile::rename(outcome.path, shot);
    EXPECT_FALSE(openAI().success);
    EXPECT_TRUE(QFileInfo::exists(shot));
}

TEST_F(AIFilenamesTest, OpenAINameFormAndItsErrors) {
    // Without "screenshot_copy" the description setting changes nothing.
    UserDefaults::standard().setBool(QStringLiteral("ai_screenshot_description"), true);
    Outcome outcome = openAI();
    ASSERT_TRUE(outcome.success);
    EXPECT_TRUE(
        QFileInfo(outcome.path).fileName().startsWith(QStringLiteral("editor-showing-main-cpp-")));
    EXPECT_TRUE(ExtendedAttributes::value(QStringLiteral("com.apple.metadata:kMDItemComment"),
                                          outcome.path, false)
                    .valueOr(QByteArray())
                    .isEmpty());
    const QJsonObject body = QJsonDocument::fromJson(fake.lastChatBody()).object();
    EXPECT_EQ(body.value(QLatin1String("messages"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QLatin1String("content"))
                  .toString(),
              ai::systemPrompt(false));
    QFile::rename(outcome.path, shot);

    windowEvents.clear();
    EXPECT_FALSE(openAI(QStringLiteral("sk-wrong")).success);
    EXPECT_EQ(alerts->titles, QStringList{QStringLiteral("Request to OpenAI failed")});
    EXPECT_EQ(alerts->texts, QStringList{QStringLiteral("Incorrect API key provided.")});
    EXPECT_EQ(windowEvents, (QList<bool>{true, false}));
    fake.setChatAnswer(FakeHttpResponse::json(200, R"({"choices":"none"})"));
    EXPECT_FALSE(openAI().success);
    EXPECT_TRUE(QFileInfo::exists(shot));
}

TEST(AIFilenameRules, LengthsAndTheRenameThatNeverReplaces) {
    UserDefaults::standard().remove(QStringLiteral("filenameSpaceReplacement"));
    const auto base = [](const QString& name) { return name.left(name.size() - 5); };
    // Long answers are cut so that the whole name, "-xxxx.png" included, fits in 255 bytes.
    for (const int length : {300, 250, 246})
        EXPECT_EQ(base(ai::nameFromAnswer(QString(length, QLatin1Char('a')), QStringLiteral("png")))
                      .size(),
                  246)
            << length;
    EXPECT_EQ(
        base(ai::nameFromAnswer(QString(240, QLatin1Char('a')), QStringLiteral("png"))).size(),
        240);
    const QString wide = ai::nameFromAnswer(QString(200, QChar(0x00E9)), QStringLiteral("png"));
    EXPECT_LE((wide + QStringLiteral(".png")).toUtf8().size(), 255);
    EXPECT_EQ(ai::nameFromAnswer(QStringLiteral("A b"), QStringLiteral("png")).left(4),
              QStringLiteral("a-b-"));
    UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), 2);
    EXPECT_EQ(ai::nameFromAnswer(QStringLiteral("A b"), QStringLiteral("png")).left(4),
              QStringLiteral("a+b-"));
    EXPECT_TRUE(ai::nameFromAnswer(QStringLiteral("?*|\"<>%"), QStringLiteral("png")).isEmpty());

    const QString dir = QDir::homePath();
    for (const char* name : {"/shot.png", "/taken-abcd.png"}) {
        QFile f(dir + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    const Result<QString> moved = ai::renameTo(dir + QStringLiteral("/shot.png"),
                                               QStringLiteral("taken-abcd"), QStringLiteral("png"));
    ASSERT_TRUE(moved.ok());
    EXPECT_NE(moved.value(), dir + QStringLiteral("/taken-abcd.png"));
    QFile kept(dir + QStringLiteral("/taken-abcd.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("/taken-abcd.png"));
    EXPECT_FALSE(ai::renameTo(dir + QStringLiteral("/gone.png"), QStringLiteral("x-abcd"),
                              QStringLiteral("png"))
                     .ok());
}
