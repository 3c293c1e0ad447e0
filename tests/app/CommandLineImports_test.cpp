#include "TestEnvironment.h"
#include "upload/UploadFixture.h"

#include "app/CommandLineImports.h"
#include "links/VXLandingPageService.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class CommandLineImport : public test::UploadFixture {
protected:
    void SetUp() override {
        UploadFixture::SetUp();
        for (qint64 i = 0; i < 5; ++i)
            QFile::remove(VXLandingPageService::pathWithType(i));
    }
    void runAll(const QStringList& args, const CommandLineImporters& importers = {}) {
        for (auto& task : CommandLineImports::tasks(args, importers))
            task();
        settle();
    }
    QString page(qint64 type) {
        QFile f(VXLandingPageService::pathWithType(type));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(CommandLineImport, LandingPagesGoToTheirSlotOrSayWhyNot) {
    const QString html = file(QStringLiteral("page.html"), "<p>mine ✓</p>");
    const QString txt = file(QStringLiteral("page.txt"), "<p>mine</p>");
    const QString latin1 = file(QStringLiteral("latin.html"), "<p>\xe9t\xe9</p>");
    const QString missing = test::home() + QStringLiteral("/files/gone.html");
    struct Case {
        const char* name;
        QStringList args;
        QStringList alerts;
        QList<qint64> filledSlots; // the types 0 to 4 that got the page
    };
    const Case cases[] = {
        {"slot 2", {"-importLp", html, "-importLpSlot", "2"}, {}, {1}},
        {"slot 6", {"-importLp", html, "-importLpSlot", "6"}, {"import.lp.invalidSlot"}, {}},
        {"slot 02", {"-importLp", html, "-importLpSlot", "02"}, {"import.lp.invalidSlot"}, {}},
        {"not html, and the scan stops", {"-importLp", txt, "-importLpSlot", "1", "-importLp", html, "-importLpSlot", "3"},
         {"import.lp.notHtml"}, {}},
        {"a missing file, and the scan goes on",
         {"-importLp", missing, "-importLpSlot", "1", "-importLp", html, "-importLpSlot", "5"},
         {"import.lp.missing"}, {4}},
        {"not UTF-8", {"-importLp", latin1, "-importLpSlot", "1"}, {"import.lp.unreadable"}, {}},
        {"too close to the end", {"x", "-importLp", html, "-importLpSlot"}, {}, {}},
        {"only one switch of the pair", {"-importLp", html, "-slot", "1"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (qint64 i = 0; i < 5; ++i)
            QFile::remove(VXLandingPageService::pathWithType(i));
        m_alerts->ids.clear();
        runAll(c.args);
        EXPECT_EQ(m_alerts->ids, c.alerts);
        for (qint64 i = 0; i < 5; ++i)
            EXPECT_EQ(page(i) == QStringLiteral("<p>mine ✓</p>"), c.filledSlots.contains(i)) << "type " << i;
    }
}

TEST_F(CommandLineImport, ConnectionAndPreferenceFilesReachTheirImporters) {
    const QString conn = file(QStringLiteral("a.svconn"), "x");
    const QString prefs = file(QStringLiteral("p.svpref"), "x");
    const QString notPrefs = file(QStringLiteral("p.txt"), "x");
    QStringList calls;
    CommandLineImporters importers;
    importers.importConnection = [&](const QString& p, const QString& pass) { calls << "conn " + p + " " + pass; };
    importers.importPreferences = [&](const QString& p, const QString& pass) { calls << "prefs " + p + " " + pass; };

    runAll({"-importConnection", conn, "-importPassphrase", "secret", "-importPrefs", prefs,
            "-importPrefsPassphrase", "pw"}, importers);
    EXPECT_EQ(calls, (QStringList{"conn " + conn + " secret", "prefs " + prefs + " pw"}));
    EXPECT_TRUE(m_alerts->ids.isEmpty());

    calls.clear();
    // The passphrase switch must follow the path; the last or second-to-last place carries nothing.
    runAll({"-importConnection", conn, "-other", "secret", "-importPassphrase"}, importers);
    runAll({"-importPassphrase", "-importConnection"}, importers);
    runAll({"-importPrefs", notPrefs, "-importPrefsPassphrase", "pw"}, importers);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(m_alerts->ids, QStringList{"import.prefs.notSvpref"});
}

} // namespace
