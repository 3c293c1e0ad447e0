// The windows file panels are asked for by name exist: every name a caller gives its file panel
// (a window's constant, or a literal in the sources) is one a window opens under, so that no
// panel falls back to whatever window happens to be active.
#include "TestEnvironment.h"
#include "annotation/model/legacy/LegacyAnnotationViewModel.h"
#include "app/WindowOpeners.h"
#include "app/settings/SettingsSyncNewViewController.h"
#include "connections/legacy/VXSettings_ServerViewController.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;

namespace {

TEST(FilePanelWindows, EveryNameGivenToAFilePanelIsAWindowsName) {
    const QStringList names = WindowOpeners::names();
    struct Case {
        QString caller;
        QString window;
    };
    QList<Case> cases = {
        {QStringLiteral("the Sync page"), SettingsSyncNewViewController::kWindowName},
        {QStringLiteral("the older connection pane"), VXSettings_ServerViewController::kWindowName},
        {QStringLiteral("the older annotation window"),
         QLatin1String(LegacyAnnotationViewModel::kName)},
    };
    // The names written out where a request is made.
    const QRegularExpression literal(QStringLiteral(
        R"re(request\.window\s*=\s*Q(?:StringLiteral|Latin1String)\("([^"]*)"\))re"));
    const QString src = test::sourceDir() + QStringLiteral("/src");
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int literals = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        if (!text.contains(QStringLiteral("FilePanelRequest")))
            continue;
        for (const auto& match : literal.globalMatch(text)) {
            cases.append({file.fileName().mid(src.size() + 1), match.captured(1)});
            ++literals;
        }
    }
    EXPECT_GT(literals, 0) << "the pattern no longer finds the requests in " << src.toStdString();
    for (const Case& c : cases)
        EXPECT_TRUE(names.contains(c.window))
            << c.caller.toStdString() << " asks for a panel over \"" << c.window.toStdString()
            << "\", which no window is called";
}

} // namespace
