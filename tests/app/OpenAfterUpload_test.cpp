// "Open after upload" with a link that a server answered: a web link opens, a link of any other
// scheme (a script, a local file) is left unopened and the log says why.

#include "app/VXAppController.h"
#include "fakes/FakeCustomApi.h"
#include "platform/CapturedStderr.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "providers/hosts/ImageHostClients.h"
#include "support/RecordingUrlOpener.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"
#include "upload/dispatch/ProviderBranches.h"

namespace sv {
namespace {

class OpenAfterUpload : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        registerProviderBranches();
        registerImageHostClients();
        VXAppController::install();
        ASSERT_TRUE(m_server.start());
        m_connection = addConnection(QStringLiteral("api"),
                                     {{QStringLiteral("requestUrl"), m_server.url(QStringLiteral("/u/%filename%"))},
                                      {QStringLiteral("requestMethod"), QStringLiteral("POST")},
                                      {QStringLiteral("requestContentType"), QStringLiteral("multipart/form-data")},
                                      {QStringLiteral("requestFormField"), QStringLiteral("file")},
                                      {QStringLiteral("responseContentType"), QStringLiteral("JSON")},
                                      {QStringLiteral("responseUrl"), QStringLiteral("%files[0].url%")},
                                      {QStringLiteral("fileTypes"), QStringLiteral("All")}});
        UserDefaults::standard().setBool(QStringLiteral("openAfterUpload"), true);
        UrlOpener::setShared(m_opener);
    }
    void TearDown() override {
        UrlOpener::setShared(nullptr);
        UserDefaults::standard().remove(QStringLiteral("openAfterUpload"));
        UploadCompletion::setUploadEndHandler({});
        UploadFixture::TearDown();
    }

    test::FakeHttpServer m_server;
    test::FakeCustomApi m_api{m_server};
    std::shared_ptr<test::RecordingUrlOpener> m_opener = std::make_shared<test::RecordingUrlOpener>();
    QString m_connection;
};

TEST_F(OpenAfterUpload, OnlyAWebLinkFromTheServerIsOpened) {
    struct Case {
        const char* link;
        bool opened;
        const char* why; // the log's reason when it is not
    };
    const Case cases[] = {
        {"javascript:alert(document.cookie)", false, "only http and https links are opened, not javascript:"},
        {"file:///etc/passwd", false, "a link from a server may not open a local file"},
        {"https://files.example/1.png", true, ""},
    };
    size_t uploads = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        m_opener->opened.clear();
        m_api.answer(test::FakeCustomApi::Answer::JsonObject,
                     QByteArray(R"({"files":[{"url":")") + c.link + R"("}]})");
        test::CapturedStderr captured;
        start(file(QStringLiteral("report-%1.txt").arg(uploads)), m_connection);
        ASSERT_TRUE(waitForReports(++uploads));
        ASSERT_TRUE(test::waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 20000));
        log::flush();
        const QString log = QString::fromUtf8(captured.text());
        if (c.opened) {
            ASSERT_TRUE(m_results.back().success);
            EXPECT_EQ(m_opener->opened, QList<QUrl>{QUrl(QString::fromLatin1(c.link))});
        } else {
            EXPECT_TRUE(m_opener->opened.isEmpty());
            // The client may refuse such an answer itself; if it took it, the opener did not.
            if (m_results.back().success) {
                EXPECT_TRUE(log.contains(QStringLiteral("Not opening %1: %2").arg(QString::fromLatin1(c.link), QString::fromLatin1(c.why))))
                    << log.toStdString();
            }
        }
    }
}

// Whatever a branch reported, the end of the upload opens only a web link.
TEST_F(OpenAfterUpload, TheEndOfAnUploadOpensOnlyAWebLinkOfWhatTheBranchReported) {
    struct Case {
        const char* link;
        bool opened;
        const char* why;
    };
    const Case cases[] = {
        {"javascript:alert(1)", false, "only http and https links are opened, not javascript:"},
        {"data:text/html,hello", false, "only http and https links are opened, not data:"},
        {"file:///etc/passwd", false, "a link from a server may not open a local file"},
        {"http://files.example/2.png", true, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        m_opener->opened.clear();
        test::CapturedStderr captured;
        const auto record = VXAppController::uploadEnd({{QStringLiteral("identifier"), QStringLiteral("E%1").arg(++n)},
                                                        {QStringLiteral("url"), QString::fromLatin1(c.link)},
                                                        {QStringLiteral("originalFilename"), QStringLiteral("a.txt")}});
        ASSERT_TRUE(record);
        log::flush();
        EXPECT_EQ(m_opener->opened.size(), c.opened ? 1 : 0);
        if (!c.opened) {
            EXPECT_TRUE(QString::fromUtf8(captured.text())
                            .contains(QStringLiteral("Not opening %1: %2")
                                          .arg(QString::fromLatin1(c.link), QString::fromLatin1(c.why))))
                << captured.text().toStdString();
        }
    }
}

} // namespace
} // namespace sv
