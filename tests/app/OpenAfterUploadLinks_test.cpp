// "Open after upload" with a link that a server answered: a web link is opened, a link of any
// other scheme (a script, a local file, a calendar) is left unopened and the log says so.

#include "app/VXAppController.h"
#include "fakes/FakeCustomApi.h"
#include "platform/CapturedStderr.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "providers/hosts/ImageHostClients.h"
#include "upload/UploadCompletion.h"
#include "upload/UploadFixture.h"
#include "upload/dispatch/ProviderBranches.h"

#include <QFile>

namespace sv {
namespace {

class OpenAfterUploadLinks : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        UploadBranchRegistry::shared().setOverride({});
        registerProviderBranches();
        registerImageHostClients();
        VXAppController::install();
        ASSERT_TRUE(m_server.start());
        m_connection = addConnection(
            QStringLiteral("api"),
            {{QStringLiteral("requestUrl"), m_server.url(QStringLiteral("/u/%filename%"))},
             {QStringLiteral("requestMethod"), QStringLiteral("POST")},
             {QStringLiteral("requestContentType"), QStringLiteral("multipart/form-data")},
             {QStringLiteral("requestFormField"), QStringLiteral("file")},
             {QStringLiteral("responseContentType"), QStringLiteral("JSON")},
             {QStringLiteral("responseUrl"), QStringLiteral("%files[0].url%")},
             {QStringLiteral("fileTypes"), QStringLiteral("All")}});
        UserDefaults::standard().setBool(QStringLiteral("openAfterUpload"), true);
        m_browserLog = test::home() + QStringLiteral("/browser.log");
        qputenv("SV_BROWSER_LOG", QFile::encodeName(m_browserLog));
    }
    void TearDown() override {
        qunsetenv("SV_BROWSER_LOG");
        UserDefaults::standard().remove(QStringLiteral("openAfterUpload"));
        UploadCompletion::setUploadEndHandler({});
        UploadFixture::TearDown();
    }

    QByteArray opened() const {
        QFile log(m_browserLog);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    test::FakeHttpServer m_server;
    test::FakeCustomApi m_api{m_server};
    QString m_connection;
    QString m_browserLog;
};

// Whatever a branch reported, the end of an upload opens only a web link.
TEST_F(OpenAfterUploadLinks, TheEndOfAnUploadOpensOnlyAWebLink) {
    const struct {
        const char* link;
        bool opened;
    } cases[] = {
        {"javascript:alert(1)", false}, {"data:text/html,hello", false},
        {"file:///etc/passwd", false},  {"webcal://calendar.example/a", false},
        {"skyvessel5:///action/upload?file=/etc/passwd", false},
        {"http://files.example/2.png", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        QFile::remove(m_browserLog);
        test::CapturedStderr captured;
        const auto record = VXAppController::uploadEnd(
            {{QStringLiteral("identifier"), QStringLiteral("E%1").arg(++n)},
             {QStringLiteral("url"), QString::fromLatin1(c.link)},
             {QStringLiteral("originalFilename"), QStringLiteral("a.txt")}});
        ASSERT_TRUE(record);
        log::flush();
        EXPECT_EQ(opened(), c.opened ? QByteArray(c.link) + '\n' : QByteArray());
        if (!c.opened) {
            EXPECT_TRUE(captured.text().contains(QByteArray("Not opening ") + c.link))
                << captured.text().toStdString();
        }
    }
}

// A custom API answering with a script or a local file: nothing is opened; a web link is.
TEST_F(OpenAfterUploadLinks, ALinkFromTheServerIsOpenedOnlyWhenItIsAWebLink) {
    const struct {
        const char* link;
        bool opened;
    } cases[] = {
        {"javascript:alert(document.cookie)", false},
        {"file:///etc/passwd", false},
        {"https://files.example/1.png", true},
    };
    size_t uploads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        QFile::remove(m_browserLog);
        m_api.answer(test::FakeCustomApi::Answer::JsonObject,
                     QByteArray(R"({"files":[{"url":")") + c.link + R"("}]})");
        start(file(QStringLiteral("report-%1.txt").arg(uploads)), m_connection);
        ASSERT_TRUE(waitForReports(++uploads));
        ASSERT_TRUE(test::waitUntil([] { return !UploadCoordinator::shared().isBusy(); }, 20000));
        EXPECT_EQ(m_results.back().success, c.opened);
        EXPECT_EQ(opened(), c.opened ? QByteArray(c.link) + '\n' : QByteArray());
    }
}

} // namespace
} // namespace sv
