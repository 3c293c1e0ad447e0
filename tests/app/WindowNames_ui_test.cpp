// Every window that opens by name, as screenshots would show it: at 1×, at twice the scale and
// with a dark palette, each has a title, opens within the screen's free area and never below what
// its layout needs, shows every label and button whole (a dialog also when made as small as it
// goes), keeps its text legible, and a dialog closes on Escape (the agreement asks first).
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "peers/XvfbDisplay.h"
#include "support/ProcessRun.h"
#include "support/RecordingUrlOpener.h"

#include "app/WindowOpeners.h"
#include "app/ui/WidgetWindowHost.h"
#include "platform/AlertService.h"
#include "platform/MemoryClipboard.h"
#include "platform/ui/DarkPalette.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ApplicationSecret.h"
#include "platform/SecureDefaults.h"
#include "store/ConnectionEditor.h"
#include "store/HistoryStore.h"
#include "store/VXCoreDataService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// The inputs a window needs to open by name.
QStringList inputsFor(const QString& name) {
    if (name == windows::largeType)
        return {QStringLiteral("https://files.example/a-link-in-large-type")};
    if (name == windows::createSafe)
        return {windows::recordOption, QStringLiteral("NAMES-1")};
    if (name == windows::editConnection) {
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(makeApplicationSecret());
        static const QString key =
            ConnectionEditor::standard()
                .create({QStringLiteral("sftp"), QStringLiteral("Work server"),
                         {{QStringLiteral("hostname"), QStringLiteral("files.example")}}, {}})
                .valueOr(QString());
        return {key};
    }
    if (name == windows::videoEditor) {
        // A short movie of ffmpeg's test picture, made once.
        static const QString movie = [] {
            const QString path = sv::test::home() + QStringLiteral("/window-names.mp4");
            sv::test::runProcess(QStringLiteral("ffmpeg"),
                                 {"-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                  "testsrc=duration=2:size=640x360:rate=25", "-c:v", "libx264",
                                  "-pix_fmt", "yuv420p", "-y", path});
            return path;
        }();
        return {movie};
    }
    return {};
}

int contrast(const QColor& a, const QColor& b) {
    return std::abs(qGray(a.rgb()) - qGray(b.rgb()));
}

// What is wrong with one open window; empty when nothing.
QStringList problems(QWidget* window) {
    QStringList out;
    if (window->windowTitle().isEmpty())
        out << QStringLiteral("no title");
    const QRect area = window->screen()->availableGeometry();
    if (window->width() > area.width() || window->height() > area.height())
        out << QStringLiteral("%1×%2 exceeds the screen's %3×%4")
                   .arg(window->width()).arg(window->height()).arg(area.width()).arg(area.height());
    const QSize needed = window->minimumSizeHint();
    if (needed.isValid() && (window->width() < std::min(needed.width(), area.width()) ||
                             window->height() < std::min(needed.height(), area.height())))
        out << QStringLiteral("%1×%2 is below the %3×%4 its layout needs")
                   .arg(window->width()).arg(window->height()).arg(needed.width()).arg(needed.height());
    if (window->minimumSize() == window->maximumSize())
        out << QStringLiteral("a fixed size");
    // Every label and button shows its whole text (an elided label says so by itself).
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A wrapped label is as tall as its lines at its width.
        if (label->isVisibleTo(window) && label->wordWrap() && !label->text().isEmpty() &&
            label->height() < label->heightForWidth(label->width()) - 1)
            out << QStringLiteral("label \"%1\" cut: %2 of %3 high")
                       .arg(label->text()).arg(label->height()).arg(label->heightForWidth(label->width()));
        if (!label->isVisibleTo(window) || label->wordWrap() || qobject_cast<ElidedLabel*>(label) ||
            label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        if (label->width() < label->sizeHint().width() - 1)
            out << QStringLiteral("label \"%1\" cut: %2 of %3").arg(label->text()).arg(label->width()).arg(label->sizeHint().width());
        // Legible on the palette it is drawn with.
        const QPalette palette = label->palette();
        if (contrast(palette.color(label->foregroundRole()), palette.color(QPalette::Window)) < 90 &&
            window->autoFillBackground() == false && label->foregroundRole() != QPalette::PlaceholderText)
            out << QStringLiteral("label \"%1\" barely legible").arg(label->text());
        if (label->foregroundRole() == QPalette::PlaceholderText)
            out << QStringLiteral("label \"%1\" drawn in the placeholder colour").arg(label->text());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        if (button->width() < button->sizeHint().width() - 1)
            out << QStringLiteral("button \"%1\" cut: %2 of %3").arg(button->text()).arg(button->width()).arg(button->sizeHint().width());
    }
    return out;
}

class WindowNames : public ::testing::Test {
protected:
    void SetUp() override {
        m_alerts = std::make_shared<test::RecordingAlerts>();
        AlertService::setShared(m_alerts);
        HistoryStore& history = VXCoreDataService::historyStore();
        ASSERT_TRUE(history.initCoreData());
        if (!history.uploadById(QStringLiteral("NAMES-1"))) {
            auto upload = history.newUpload();
            upload->identifier = QStringLiteral("NAMES-1");
            upload->originalFilename = QStringLiteral("quarterly report with a long name.pdf");
            upload->directUrl = QStringLiteral("https://files.example/report.pdf");
            upload->url = upload->directUrl;
            upload->date = QDateTime::currentDateTimeUtc().addSecs(-7200);
            ASSERT_TRUE(history.save());
        }
    }
    void TearDown() override { AlertService::setShared(nullptr); }

    // Opens every window by name as `--show` does and checks each.
    void checkEveryWindow() {
        ShellServices services;
        services.clipboard = std::make_shared<MemoryClipboard>();
        services.urls = std::make_shared<test::RecordingUrlOpener>();
        services.alerts = m_alerts;
        services.quit = [] {};
        auto host = std::make_shared<WidgetWindowHost>();
        registerApplicationWindows(*host, [services] { return services; });
        WindowOpeners openers;
        openers.setHost(host);
        for (const QString& name : WindowOpeners::names()) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(openers.open(name, inputsFor(name))) << "every listed name opens";
            QWidget* window = host->window(name);
            ASSERT_TRUE(window);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QApplication::processEvents();
            const QStringList wrong = problems(window);
            EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
            const QRect area = window->screen()->availableGeometry();
            EXPECT_TRUE(area.contains(window->geometry()))
                << "opens within the screen's free area: " << window->geometry().x() << ","
                << window->geometry().y() << " " << window->width() << "×" << window->height();
            // A dialog made as small as it goes still shows every line of its text.
            if (qobject_cast<DialogWindow*>(window)) {
                window->resize(1, 1);
                QApplication::processEvents();
                const QStringList shrunk = problems(window);
                EXPECT_TRUE(shrunk.isEmpty()) << "at its smallest, " << window->width() << "×"
                                              << window->height() << ":\n"
                                              << shrunk.join(QLatin1Char('\n')).toStdString();
            }

            // Escape: a dialog closes (the agreement asks whether to quit and stays).
            QPointer<QWidget> alive(window);
            // A connection page's Escape goes back to the wizard's chooser, also on an editing
            // sheet, which stays.
            const bool closesOnEscape =
                (qobject_cast<QDialog*>(window) && name != windows::editConnection) ||
                name == windows::largeType || name == windows::connectionChooser;
            const qsizetype asked = m_alerts->ids.size();
            window->activateWindow();
            QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
            QTest::keyClick(focus, Qt::Key_Escape);
            QApplication::processEvents();
            if (name == windows::eula) {
                EXPECT_TRUE(test::waitUntil([&] { return m_alerts->ids.size() == asked + 1; }));
                EXPECT_TRUE(alive && alive->isVisible());
            } else if (closesOnEscape) {
                EXPECT_TRUE(test::waitUntil([&] { return !alive || !alive->isVisible(); }))
                    << "Escape closes it";
            }
            openers.dismiss(name);
        }
    }

    std::shared_ptr<test::RecordingAlerts> m_alerts;
};

// One run of the table in a process of its own on a 1280×800 display of its own (the scale is
// read when the application starts): the test below, started by the ones after it.
TEST_F(WindowNames, DISABLED_InThisProcess) {
    if (qEnvironmentVariableIsSet("SV_TEST_DARK_PALETTE")) {
        // The placeholder colour some dark themes have, barely above the background: a label
        // drawn in it shows as illegible.
        QPalette dark = darkPalette();
        dark.setColor(QPalette::PlaceholderText, QColor(0x40, 0x40, 0x40));
        QApplication::setPalette(dark);
    }
    checkEveryWindow();
}

void runTable(const QString& scale, bool dark) {
    test::XvfbDisplay display;
    if (Status started = display.start(QStringLiteral("1280x800x24")); !started)
        GTEST_SKIP() << started.error().message.toStdString();
    QProcessEnvironment env = display.environment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (dark)
        env.insert(QStringLiteral("SV_TEST_DARK_PALETTE"), QStringLiteral("1"));
    const auto run = test::runProcess(QCoreApplication::applicationFilePath(),
                                      {QStringLiteral("--gtest_filter=WindowNames.DISABLED_InThisProcess"),
                                       QStringLiteral("--gtest_also_run_disabled_tests")},
                                      {}, true, env, 240000);
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("[  PASSED  ] 1 test")) << run.out.toStdString();
}

TEST(WindowNamesTable, AtTheUsualScale) {
    runTable(QStringLiteral("1"), false);
}

TEST(WindowNamesTable, AtTwiceTheScale) {
    runTable(QStringLiteral("2"), false);
}

TEST(WindowNamesTable, WithADarkPalette) {
    runTable(QStringLiteral("1"), true);
}

} // namespace
