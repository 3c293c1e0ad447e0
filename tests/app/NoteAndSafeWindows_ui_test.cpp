// The note window and the access-restricted-link window as a person uses them: keys typed into
// the note, the Markdown switch, the template sheet with its delayed preview, and the link form
// sent to a fake access-restriction service.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "app/WindowOpeners.h"
#include "app/ui/WidgetWindowHost.h"
#include "fakes/FakeHttpServer.h"
#include "links/ui/CreateSafeWindow.h"
#include "platform/Clipboard.h"
#include "platform/MemoryClipboard.h"
#include "platform/UserDefaults.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"
#include "upload/ComposeNoteViewModel.h"
#include "upload/ui/ComposeNoteWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QToolButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

struct Handoff {
    QString path;
    bool markdown = false;
    int count = 0;
};

class NoteWindow : public ::testing::Test {
protected:
    void SetUp() override {
        alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(alerts);
        UserDefaults::standard().remove(QStringLiteral("plaintextNotes"));
        UserDefaults::standard().remove(QStringLiteral("upload-text-fontsize"));
        QFile::remove(NoteComposer::userTemplatePath());
    }
    void TearDown() override { AlertService::setShared(nullptr); }

    std::unique_ptr<ComposeNoteWindow> window() {
        auto w = std::make_unique<ComposeNoteWindow>(new ComposeNoteViewModel(NoteComposer([this](const QString& p, bool md) {
            handoff.path = p;
            handoff.markdown = md;
            ++handoff.count;
        })));
        w->show();
        return w;
    }
    static void shiftReturn(ComposeNoteWindow& w) {
        QTest::keyClick(w.textView(), Qt::Key_Return, Qt::ShiftModifier);
    }
    static QString read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::shared_ptr<RecordingAlerts> alerts;
    Handoff handoff;
};

} // namespace

TEST_F(NoteWindow, ShiftReturnUploadsTheNoteAsAPageOrAsTextAndReturnAloneIsALineBreak) {
    auto w = window();
    EXPECT_TRUE(w->markdownBox()->isChecked());
    QTest::keyClicks(w->textView(), QStringLiteral("# Title"));
    QTest::keyClick(w->textView(), Qt::Key_Return);
    QTest::keyClicks(w->textView(), QStringLiteral("a <b> & c"));
    EXPECT_EQ(handoff.count, 0);
    EXPECT_EQ(w->textView()->toPlainText(), QStringLiteral("# Title\na <b> & c"));
    shiftReturn(*w);
    ASSERT_EQ(handoff.count, 1);
    EXPECT_TRUE(handoff.markdown);
    EXPECT_TRUE(handoff.path.endsWith(QLatin1String(".html")));
    const QString page = read(handoff.path);
    EXPECT_TRUE(page.contains(QLatin1String("<h1>Title</h1>"))) << page.toStdString();
    EXPECT_TRUE(w->textView()->toPlainText().isEmpty());
    EXPECT_FALSE(w->isVisible());

    // Switched to plain text: the template cannot be edited and the note goes out as typed.
    w->show();
    w->markdownBox()->setChecked(false);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("plaintextNotes")));
    EXPECT_FALSE(w->templateButton()->isEnabled());
    QTest::keyClicks(w->textView(), QStringLiteral("a <b> & c"));
    w->uploadAction()->trigger();
    ASSERT_EQ(handoff.count, 2);
    EXPECT_FALSE(handoff.markdown);
    EXPECT_TRUE(handoff.path.endsWith(QLatin1String(".txt")));
    EXPECT_EQ(read(handoff.path), QStringLiteral("a <b> & c"));
    EXPECT_TRUE(alerts->titles.isEmpty());
}

TEST_F(NoteWindow, AnEmptyNoteIsRefusedAndTheWindowStays) {
    auto w = window();
    shiftReturn(*w);
    EXPECT_EQ(handoff.count, 0);
    EXPECT_EQ(alerts->titles, QStringList{QStringLiteral("You cannot upload an empty note.")});
    EXPECT_TRUE(w->isVisible());
    // Only spaces and line breaks are a note.
    QTest::keyClicks(w->textView(), QStringLiteral("  "));
    shiftReturn(*w);
    EXPECT_EQ(handoff.count, 1);
}

TEST_F(NoteWindow, CtrlPlusMinusAndZeroSetTheFontSizeWithinItsLimits) {
    UserDefaults::standard().setDouble(QStringLiteral("upload-text-fontsize"), 71);
    auto w = window();
    EXPECT_EQ(w->textView()->fontSize(), 71);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w->textView(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(w->textView()->fontSize(), 72);
    EXPECT_EQ(w->textView()->font().pointSizeF(), 72);
    QTest::keyClick(w->textView(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(w->textView()->fontSize(), 16);
    QTest::keyClick(w->textView(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(UserDefaults::standard().doubleForKey(QStringLiteral("upload-text-fontsize")), 15);
    // The size keys type nothing.
    EXPECT_TRUE(w->textView()->toPlainText().isEmpty());
}

TEST_F(NoteWindow, TheTemplateSheetPreviewsAfterAPauseAndSavesOnlyWithThePlaceholder) {
    auto w = window();
    w->templateButton()->click();
    NoteTemplateSheet* sheet = w->templateSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->editor()->toPlainText().contains(QLatin1String("%%MARKDOWN%%")));
    EXPECT_TRUE(sheet->preview()->toHtml().contains(QLatin1String("Sample Markdown Headline")));

    sheet->editor()->setPlainText(QStringLiteral("<p>fresh %%MARKDOWN_RAW%%</p>"));
    EXPECT_FALSE(sheet->preview()->toPlainText().contains(QLatin1String("fresh")));
    ASSERT_TRUE(waitUntil([&] {
        return sheet->preview()->toPlainText().contains(QLatin1String("fresh"));
    }, 2000));

    // Without "%%MARKDOWN%%" nothing is written and the sheet stays.
    sheet->saveAndClose();
    EXPECT_EQ(alerts->titles.size(), 1);
    EXPECT_FALSE(QFile::exists(NoteComposer::userTemplatePath()));
    EXPECT_TRUE(sheet->isVisible());

    sheet->editor()->setPlainText(QStringLiteral("<main>%%MARKDOWN%%</main>"));
    sheet->saveAndClose();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(read(NoteComposer::userTemplatePath()), QStringLiteral("<main>%%MARKDOWN%%</main>"));
    QTest::keyClicks(w->textView(), QStringLiteral("*x*"));
    shiftReturn(*w);
    ASSERT_EQ(handoff.count, 1);
    EXPECT_EQ(read(handoff.path).trimmed(), QStringLiteral("<main><p><em>x</em></p>\n</main>"));
}

namespace {

class SafeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        UserDefaults::standard().setString(QStringLiteral("accessRestrictionEndpoint"),
                                           server.baseUrl());
        clipboard = std::make_shared<MemoryClipboard>();
        Clipboard::setShared(clipboard);
        alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(alerts);
    }
    void TearDown() override {
        Clipboard::setShared(nullptr);
        AlertService::setShared(nullptr);
        UserDefaults::standard().remove(QStringLiteral("accessRestrictionEndpoint"));
    }
    HistoryStore::UploadPtr record(const QString& direct) {
        auto u = VXCoreDataService::historyStore().newUpload();
        u->identifier = QStringLiteral("S%1").arg(++m_records);
        u->originalFilename = QStringLiteral("plan.pdf");
        u->directUrl = direct;
        u->date = QDateTime::currentDateTimeUtc().addSecs(m_records);
        EXPECT_TRUE(VXCoreDataService::historyStore().save().ok());
        return u;
    }

    FakeHttpServer server;
    std::shared_ptr<MemoryClipboard> clipboard;
    std::shared_ptr<RecordingAlerts> alerts;
    int m_records = 0;
};

} // namespace

TEST_F(SafeWindow, TheFormCarriesTheChoicesAndAnAnswerClosesTheWindowWithTheLinkStored) {
    server.route("POST", "/api/v1/request_url",
                 FakeHttpResponse::json(
                     200, R"({"url":"https://safe.example/s/9","tracking_url":"https://safe.example/t/9"})"));
    auto upload = record(QStringLiteral("https://files.example/plan.pdf"));
    CreateSafeWindow w(upload, QStringLiteral("2 Hours Ago"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Create Access-Restricted URL"));
    EXPECT_EQ(w.filenameField()->text(), QStringLiteral("plan.pdf"));
    EXPECT_EQ(w.dateField()->minimumDate(), QDateTime::currentDateTime().addSecs(60).date());
    EXPECT_EQ(w.dateField()->date(), QDateTime::currentDateTime().addSecs(604800).date());
    EXPECT_FALSE(w.busyBar()->isVisible());
    // The help button stands in the button row, at its far left.
    const QWidget* help = w.findChild<QToolButton*>(QStringLiteral("help"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), w.createButton()->parentWidget());
    EXPECT_LT(help->x(), w.createButton()->x());

    w.filenameField()->setText(QStringLiteral("Plan & budget"));
    QTest::keyClicks(w.passwordField(), QStringLiteral("p=1&2"));
    w.trackingBox()->setChecked(true);
    w.createButton()->click();
    EXPECT_FALSE(w.createButton()->isEnabled());
    EXPECT_TRUE(w.busyBar()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !w.isVisible(); }, 20000));
    EXPECT_TRUE(w.createButton()->isEnabled());

    const QUrlQuery form(QString::fromLatin1(server.lastRequest().body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded),
              QStringLiteral("Plan & budget"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded),
              QStringLiteral("p=1&2"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("tracking")), QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return !upload->restrictedUrl.isEmpty(); }));
    EXPECT_EQ(upload->restrictedUrl, QStringLiteral("https://safe.example/s/9"));
    EXPECT_EQ(upload->trackingUrl, QStringLiteral("https://safe.example/t/9"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("https://safe.example/s/9"));
}

TEST_F(SafeWindow, AFailedRequestKeepsTheWindowOpenWithTheChoices) {
    server.route("POST", "/api/v1/request_url", FakeHttpResponse::text(500, {}, "down"));
    CreateSafeWindow w(record(QStringLiteral("https://files.example/plan.pdf")), QStringLiteral("x"));
    w.show();
    QTest::keyClicks(w.passwordField(), QStringLiteral("secret"));
    w.createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return w.createButton()->isEnabled(); }, 20000));
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.busyBar()->isVisible());
    EXPECT_EQ(w.passwordField()->text(), QStringLiteral("secret"));
    ASSERT_TRUE(waitUntil([&] { return !alerts->titles.isEmpty(); }));
    EXPECT_EQ(alerts->titles.first(),
              QStringLiteral("An error occurred while creating the access-restricted URL"));
}

TEST_F(SafeWindow, TheOpenerTakesTheNewestUploadWithADirectLinkAndRefillsEachTime) {
    WidgetWindowHost host;
    registerApplicationWindows(host);
    VXCoreDataService::historyStore().clearDatabase();
    EXPECT_FALSE(host.createWindow(windows::createSafe));
    record(QStringLiteral("https://files.example/older.pdf"));
    auto newest = record(QString());
    newest->originalFilename = QStringLiteral("no-direct-link.pdf");
    ASSERT_TRUE(host.createWindow(windows::createSafe));
    auto* w = qobject_cast<CreateSafeWindow*>(host.window(windows::createSafe));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->model().directUrl(), QStringLiteral("https://files.example/older.pdf"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(host.window(windows::createSafe));
    // The next opening is filled from the history as it is then.
    newest->directUrl = QStringLiteral("https://files.example/newest.pdf");
    ASSERT_TRUE(VXCoreDataService::historyStore().save().ok());
    ASSERT_TRUE(host.createWindow(windows::createSafe));
    w = qobject_cast<CreateSafeWindow*>(host.window(windows::createSafe));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->model().directUrl(), QStringLiteral("https://files.example/newest.pdf"));
    EXPECT_EQ(w->filenameField()->text(), QStringLiteral("no-direct-link.pdf"));
}
