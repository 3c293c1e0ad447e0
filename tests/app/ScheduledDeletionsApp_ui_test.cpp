// The scheduled-deletions window of the running application on an X display with a window
// manager: a click on a row's "Show Upload in History" button (by xdotool, as a user's) posts
// "ShowHistoryWindow" and, a moment later, "HistoryUploadWithId" with the row's upload, and the
// "Upload History" window comes up.
#include "RunningApp.h"
#include "history/ScheduledDeletionsViewModel.h"
#include "history/ui/ScheduledDeletionsWindow.h"
#include "peers/XvfbDisplay.h"
#include "platform/ui/ActionTableView.h"
#include "store/HistoryStore.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

const QString kTitle = QStringLiteral("Scheduled Automatic File Deletions");

class ScheduledDeletionsInTheApp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningApp::hasTools({"Xvfb", "openbox", "xdotool", "xwininfo"}, &why))
            GTEST_SKIP() << why << " (scripts/setup installs it)";
        ASSERT_TRUE(m_display.start(QStringLiteral("1280x800x24")));
        ASSERT_TRUE(m_display.run(QStringLiteral("openbox"), {}));
        QProcessEnvironment& env = m_app.environment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("DISPLAY"), m_display.name());
        env.insert(QStringLiteral("SV_NOTIFICATION_LOG"), notificationLog());
        ASSERT_TRUE(m_app.svtoolAll(RunningApp::returningUser(), &why)) << why;
        {
            HistoryStore store;
            ASSERT_TRUE(store.initCoreData());
            auto upload = store.newUpload();
            upload->identifier = kIdentifier;
            upload->originalFilename = QStringLiteral("due.png");
            upload->url = QStringLiteral("https://x.test/due.png");
            upload->date = QDateTime::currentDateTimeUtc();
            ASSERT_TRUE(store.save());
        }
        const ProcessRun scheduled =
            m_app.svtool({"autodelete", "schedule", kIdentifier, "--type", "1", "--days", "3"});
        ASSERT_EQ(scheduled.exitCode, 0) << scheduled.err.toStdString();
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    static QString notificationLog() { return home() + QStringLiteral("/notifications.jsonl"); }
    static QList<QJsonObject> posted(const QString& name) {
        QList<QJsonObject> lines;
        for (const QByteArray& line : readFile(notificationLog()).split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.value(QStringLiteral("name")).toString() == name)
                lines << object;
        }
        return lines;
    }
    ProcessRun x(const QString& program, const QStringList& arguments) const {
        return runProcess(program, arguments, {}, false, m_display.environment(), 20000);
    }
    // The window with that exact title on the display, or 0 when none is mapped.
    qulonglong visible(const QString& title) const {
        const ProcessRun found =
            x("xdotool", {"search", "--onlyvisible", "--name",
                          QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
        return found.exitCode == 0 ? found.text().split('\n').first().toULongLong() : 0;
    }
    QSize size(qulonglong window) const {
        const QString info = x("xwininfo", {"-id", QString::number(window)}).text();
        const auto number = [&info](const QString& label) {
            const QRegularExpressionMatch m =
                QRegularExpression(label + QStringLiteral(":\\s+(\\d+)")).match(info);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        return {number(QStringLiteral("Width")), number(QStringLiteral("Height"))};
    }

    // Where the first row's button lies in a window of that size: the same window laid out here,
    // with one row, by the same code and fonts.
    static QPoint showButtonAt(const QSize& windowSize) {
        ScheduledDeletionsServices services;
        services.fetch = [] {
            auto upload = std::make_shared<Upload>();
            upload->identifier = QStringLiteral("layout");
            upload->url = QStringLiteral("https://x.test/layout");
            upload->autodeleteType = 1;
            return std::optional<QList<HistoryStore::UploadPtr>>(
                QList<HistoryStore::UploadPtr>{upload});
        };
        ScheduledDeletionsWindow window(new ScheduledDeletionsViewModel(std::move(services)));
        window.show();
        window.resize(windowSize);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const QRect rect = window.table()->actionRect(0, QStringLiteral("showInHistory"));
        EXPECT_FALSE(rect.isEmpty());
        return window.table()->viewport()->mapTo(&window, rect.center());
    }

    static inline const QString kIdentifier = QStringLiteral("SCHED01");
    XvfbDisplay m_display;
    RunningApp m_app;
};

TEST_F(ScheduledDeletionsInTheApp, ShowUploadInHistoryOpensTheHistoryWindowOnTheRowsUpload) {
    const ProcessRun show = m_app.run(programPath("skyvessel"), {"--show", "scheduled-deletions"});
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    qulonglong window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = visible(kTitle)) != 0; }, 30000));
    const QSize windowSize = size(window);
    ASSERT_GE(windowSize.width(), 660);
    const QPoint at = showButtonAt(windowSize);

    ASSERT_EQ(x("xdotool", {"windowactivate", "--sync", QString::number(window)}).exitCode, 0);
    ASSERT_EQ(x("xdotool", {"mousemove", "--sync", "--window", QString::number(window),
                            QString::number(at.x()), QString::number(at.y()), "click", "1"})
                  .exitCode,
              0);
    ASSERT_TRUE(
        waitUntil([] { return !posted(QStringLiteral("HistoryUploadWithId")).isEmpty(); }, 30000))
        << readFile(notificationLog()).toStdString();
    const QList<QJsonObject> opened = posted(QStringLiteral("ShowHistoryWindow"));
    const QList<QJsonObject> shown = posted(QStringLiteral("HistoryUploadWithId"));
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()
                  .value(QStringLiteral("userInfo"))
                  .toObject()
                  .value(QStringLiteral("object"))
                  .toString(),
              kIdentifier);
    const QDateTime first = QDateTime::fromString(
        opened.first().value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    const QDateTime second = QDateTime::fromString(
        shown.first().value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    EXPECT_GE(first.msecsTo(second), 100);
    EXPECT_TRUE(
        waitUntil([this] { return visible(QStringLiteral("Upload History")) != 0; }, 30000));
}

} // namespace
