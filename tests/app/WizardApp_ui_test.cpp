// The connection wizard and the import prompt of the running application on an X display with a
// window manager, typed at with xdotool as a user would: every connection type the dispatch has
// a branch for is reached from the chooser by its tile (found through the search, chosen with
// the arrow key and Return), a search that matches nothing chooses nothing, and a passphrase
// typed into the import prompt of a .svconn file imports the connection.
#include "RunningApp.h"
#include "connections/wizard/WizardTileCatalog.h"
#include "connections/wizard/WizardWindowController.h"
#include "peers/XvfbDisplay.h"
#include "transports/TransportBranches.h"
#include "upload/UploadBranchRegistry.h"
#include "upload/dispatch/ProviderBranches.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

class WizardInTheApp : public ::testing::Test {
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
    }
    void start() {
        std::string why;
        ASSERT_TRUE(m_app.start(&why)) << why;
    }

    static QString notificationLog() { return home() + QStringLiteral("/notifications.jsonl"); }
    // The pages the wizard was asked for since line `from` of the notification log.
    static QStringList pagesAsked(qsizetype from) {
        QStringList pages;
        const QList<QByteArray> lines = readFile(notificationLog()).split('\n');
        for (qsizetype i = from; i < lines.size(); ++i) {
            const QJsonObject o = QJsonDocument::fromJson(lines.at(i)).object();
            if (o.value(QStringLiteral("name")).toString() ==
                QLatin1String("kWizardSegueCreateConnection"))
                pages << o.value(QStringLiteral("userInfo"))
                             .toObject()
                             .value(QStringLiteral("id"))
                             .toString();
        }
        return pages;
    }
    static qsizetype logLines() { return readFile(notificationLog()).split('\n').size() - 1; }

    ProcessRun x(const QString& program, const QStringList& arguments) const {
        return runProcess(program, arguments, {}, false, m_display.environment(), 20000);
    }
    qulonglong visible(const QString& title) const {
        const ProcessRun found =
            x("xdotool", {"search", "--onlyvisible", "--name",
                          QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
        return found.exitCode == 0 ? found.text().split('\n').first().toULongLong() : 0;
    }
    bool keys(const QStringList& names) const {
        return x("xdotool", QStringList{"key", "--clearmodifiers", "--delay", "30"} + names)
                   .exitCode == 0;
    }
    bool type(const QString& text) const {
        return x("xdotool", {"type", "--delay", "15", text}).exitCode == 0;
    }
    // Whether the output after `from` says the wizard shows `page` (the whole identifier).
    bool showsPage(const QString& page, qsizetype from) {
        const QRegularExpression line(QStringLiteral("The wizard shows the page %1\\b")
                                          .arg(QRegularExpression::escape(page)));
        return waitUntil(
            [&] {
                m_app.waitForOutput("\n", from, 50);
                return line.match(QString::fromUtf8(m_app.output().mid(from))).hasMatch();
            },
            20000);
    }

    XvfbDisplay m_display;
    RunningApp m_app;
};

TEST_F(WizardInTheApp, EveryTypeTheDispatchKnowsIsReachedFromTheChooserByItsTile) {
    // The dispatch's own list: the branches the application registers at its start.
    registerTransportBranches();
    registerProviderBranches();
    const QStringList dispatched = UploadBranchRegistry::shared().uploadMethods();
    ASSERT_GE(dispatched.size(), 40) << dispatched.join(' ').toStdString();
    start();

    const ProcessRun show = m_app.run(programPath("skyvessel"), {"--show", "wizard"});
    ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
    qulonglong window = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (window = visible(QStringLiteral("New Connection"))); }, 30000));
    ASSERT_TRUE(focusForKeys(m_display.environment(), window));
    ASSERT_TRUE(m_app.waitForOutput("The wizard shows the chooser"));

    // A search that matches nothing: Return chooses nothing, the next search still works.
    const qsizetype none = logLines();
    ASSERT_TRUE(type(QStringLiteral("qqzx")));
    ASSERT_TRUE(keys({"Down", "Return", "ctrl+a", "BackSpace"}));

    int reached = 0;
    for (const QString& type : dispatched) {
        if (wizardtiles::endedTypes().contains(type)) {
            EXPECT_FALSE(wizardtiles::forType(type)) << type.toStdString();
            continue;
        }
        SCOPED_TRACE(type.toStdString());
        const auto tile = wizardtiles::forType(type);
        ASSERT_TRUE(tile) << "no tile for a type the dispatch knows";
        const auto page = WizardWindowController::pageForTag(tile->tag);
        ASSERT_TRUE(page) << tile->tag.toStdString();
        const qsizetype from = logLines();
        const qsizetype said = m_app.output().size();
        // The tile found by its name, chosen with the keys (the chooser is fresh, its search
        // empty and focused).
        ASSERT_EQ(x("xdotool", {"type", "--delay", "4", tile->title}).exitCode, 0);
        ASSERT_TRUE(keys({"Down", "Return"}));
        ASSERT_TRUE(showsPage(*page, said))
            << tile->title.toStdString() << " → " << page->toStdString() << "\n"
            << m_app.output().mid(said).toStdString();
        EXPECT_EQ(pagesAsked(from), QStringList{*page});
        ++reached;
        // Escape goes back to the chooser, its search field focused.
        const qsizetype back = m_app.output().size();
        ASSERT_TRUE(keys({"Escape"}));
        ASSERT_TRUE(m_app.waitForOutput("The wizard shows the chooser", back));
    }
    EXPECT_EQ(pagesAsked(none).size(), reached) << "the search without a match chose a page";
    EXPECT_GE(reached, 40);
}

TEST_F(WizardInTheApp, APassphraseTypedIntoTheImportPromptImportsTheConnection) {
    // A connection exported to a .svconn file, then gone from this store.
    const ProcessRun added =
        m_app.svtool({"connections", "add", "sftp", "--name", "Typed In", "--field",
                      "hostname=files.example.test", "--field", "username=ann", "--secret", "pw"});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    const QString key = added.text().trimmed();
    const QString file = home() + QStringLiteral("/Typed In.svconn");
    const QString passphrase = QStringLiteral("correct horse 42");
    const ProcessRun exported =
        m_app.svtool({"connections", "export", key, "--out", file, "--passphrase", passphrase});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    ASSERT_EQ(m_app.svtool({"connections", "delete", key}).exitCode, 0);
    // The alerts as a person sees them, on the display.
    m_app.environment().remove(QStringLiteral("SV_ALERT_LOG"));
    start();
    const auto boxes = [this] {
        const ProcessRun found = x("xdotool", {"search", "--onlyvisible", "--pid",
                                               QString::number(m_app.processId()), "--name", ""});
        QStringList ids = found.text().split('\n', Qt::SkipEmptyParts);
        return ids;
    };
    // The windows the application shows of its own (the tray's stand-in, up once the program
    // has started on this display without a tray, and the like).
    ASSERT_TRUE(waitUntil([&] {
        return !x("xdotool", {"search", "--onlyvisible", "--name", "^Skyvessel$"})
                    .text()
                    .trimmed()
                    .isEmpty();
    }));
    const QStringList before = boxes();
    const auto newBox = [&](const QString& not_) {
        for (const QString& id : boxes())
            if (!before.contains(id) && id != not_)
                return id;
        return QString();
    };

    // The file opened as a file manager opens it: first the question, Import is its default.
    const ProcessRun opened = m_app.open(file);
    ASSERT_EQ(opened.exitCode, 0) << opened.err.toStdString();
    QString question;
    ASSERT_TRUE(waitUntil([&] { return !(question = newBox({})).isEmpty(); }, 30000));
    ASSERT_EQ(x("xdotool", {"windowactivate", "--sync", question}).exitCode, 0);
    ASSERT_TRUE(keys({"Return"}));
    // Then the passphrase prompt: its field has the keys, Return imports.
    QString prompt;
    ASSERT_TRUE(waitUntil([&] { return !(prompt = newBox(question)).isEmpty(); }, 30000));
    ASSERT_EQ(x("xdotool", {"windowactivate", "--sync", prompt}).exitCode, 0);
    ASSERT_TRUE(type(passphrase));
    ASSERT_TRUE(keys({"Return"}));

    const auto imported = [this] {
        const QJsonArray rows =
            QJsonDocument::fromJson(m_app.svtool({"connections", "list", "--json"}).out).array();
        for (const QJsonValue& row : rows)
            if (row.toObject().value(QStringLiteral("name")).toString() ==
                QLatin1String("Typed In"))
                return row.toObject();
        return QJsonObject();
    };
    ASSERT_TRUE(waitUntil([&] { return !imported().isEmpty(); }, 30000))
        << m_app.output().toStdString();
    EXPECT_EQ(imported().value(QStringLiteral("uploadMethod")).toString(), QStringLiteral("sftp"));
    // The secret came with it.
    const QString newKey = imported().value(QStringLiteral("key")).toString();
    EXPECT_EQ(RunningApp::keyring(QStringLiteral("connection-%1-sftp").arg(newKey)).trimmed(),
              QStringLiteral("pw"));
}

} // namespace
