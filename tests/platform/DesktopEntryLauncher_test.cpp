// Opening files in other desktop applications: the Exec line's codes and quoting, and the
// default application that xdg-mime names, with a recording application in private XDG folders.
#include "RecordingDesktopEntry.h"
#include "TestEnvironment.h"
#include "platform/DesktopEntryLauncher.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QString entryWithExec(const QString& name, const QByteArray& exec) {
    return test::writeFile(QStringLiteral("entries/") + name,
                           "[Desktop Action x]\nExec=wrong\n[Desktop Entry]\nName=x\nExec=" + exec +
                               "\n");
}

} // namespace

TEST(DesktopEntryLauncher, TheExecLinePutsTheFileWhereItsCodeStands) {
    const QString file = QStringLiteral("/tmp/a b\"c %d.png");
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    struct Row {
        QByteArray exec;
        QStringList argv;
    } rows[] = {
        {"editor %f", {"editor", file}},
        {"editor --new %U", {"editor", "--new", url}},
        {"\"/opt/My Editor/bin/edit\" --title \"a \\\"b\\\"\" %F",
         {"/opt/My Editor/bin/edit", "--title", "a \"b\"", file}},
        {"editor", {"editor", file}}, // no code: the file goes last
        {"editor %i %c %k 100%% %f",
         {"editor", "100%", file}}, // icon, name and location codes drop out
        {"editor \"\" %f", {"editor", "", file}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.exec.toStdString());
        auto argv = desktopentry::commandFor(entryWithExec("e.desktop", row.exec), file);
        ASSERT_TRUE(argv) << argv.error().message.toStdString();
        EXPECT_EQ(*argv, row.argv);
    }
    for (const QByteArray& exec : {QByteArray("\"editor %f"), QByteArray("")}) {
        SCOPED_TRACE(exec.toStdString());
        EXPECT_FALSE(desktopentry::commandFor(entryWithExec("bad.desktop", exec), file));
    }
}

TEST(DesktopEntryLauncher, TheDefaultApplicationOfXdgMimeGetsTheFileAsOneArgument) {
    const test::RecordingDesktopEntry recorder(QStringLiteral("recorder"));
    const QString shot =
        test::writePicture(QStringLiteral("odd folder/Screen \"Shot\" $HOME 'x'.png"));
    const QString photo = test::writeFile(QStringLiteral("photo.jpg"), "\xff\xd8\xff\xe0");

    // Nothing is the default yet: a clear error, nothing started.
    EXPECT_TRUE(desktopentry::defaultEntryFor(shot).isEmpty());
    auto none = desktopentry::openWithDefaultApplication(shot);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message.toStdString(),
              "No application opens Screen \"Shot\" $HOME 'x'.png.");

    ASSERT_TRUE(recorder.makeDefaultFor(QStringLiteral("image/png")));
    EXPECT_EQ(desktopentry::defaultEntryFor(shot), recorder.entry());
    ASSERT_TRUE(desktopentry::openWithDefaultApplication(shot));
    EXPECT_EQ(recorder.takeStart(), QStringList{shot});
    // The default was set for PNG only.
    EXPECT_FALSE(desktopentry::openWithDefaultApplication(photo));

    // Started by name, as the stored choice of an outside editor is.
    ASSERT_TRUE(desktopentry::launch(recorder.entry(), photo));
    EXPECT_EQ(recorder.takeStart(), QStringList{photo});
}

TEST(DesktopEntryLauncher, MissingEntriesAndProgramsAreReportedAndNothingStarts) {
    test::RecordingDesktopEntry::isolateXdg();
    const QString shot = test::writePicture(QStringLiteral("shot.png"));
    auto unknown = desktopentry::launch(QStringLiteral("no-such-editor.desktop"), shot);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().message.toStdString(),
              "There is no application \"no-such-editor.desktop\".");
    // A name with a slash is not looked up anywhere.
    EXPECT_TRUE(desktopentry::find(QStringLiteral("../applications/x.desktop")).isEmpty());

    test::writeFile(QStringLiteral(".local/share/applications/gone.desktop"),
                    "[Desktop Entry]\nExec=/nonexistent/bin/gone-editor %f\n");
    auto gone = desktopentry::launch(QStringLiteral("gone.desktop"), shot);
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.error().message.indexOf("/nonexistent/bin/gone-editor"), -1)
        << gone.error().message.toStdString();
}

TEST(DesktopEntryLauncher, DeclaredSchemesComeFromTheEntriesOfEveryDataFolder) {
    test::RecordingDesktopEntry::isolateXdg();
    const QString system = test::home() + QStringLiteral("/xdg-data-dirs");
    const auto entry = [](const QString& path, const QByteArray& body) {
        test::writeFile(path, "[Desktop Entry]\nType=Application\nName=x\nExec=x %u\n" + body);
    };
    entry(QStringLiteral(".local/share/applications/notes.desktop"),
          "MimeType=text/plain;x-scheme-handler/Notes;x-scheme-handler/jot\n");
    entry(QStringLiteral(".local/share/applications/vendor/sub.desktop"),
          "MimeType=x-scheme-handler/nested;\n");
    entry(QStringLiteral(".local/share/applications/removed.desktop"),
          "Hidden=true\nMimeType=x-scheme-handler/removed;\n");
    // The user's entry of an id hides the system's entry of that id.
    entry(QStringLiteral(".local/share/applications/shadowed.desktop"), "MimeType=text/plain;\n");
    entry(system + QStringLiteral("/applications/shadowed.desktop"),
          "MimeType=x-scheme-handler/shadowed;\n");
    entry(system + QStringLiteral("/applications/calendar.desktop"),
          "MimeType=x-scheme-handler/webcal;\n");
    test::writeFile(system + QStringLiteral("/applications/other.desktop"),
                    "[Desktop Action a]\nMimeType=x-scheme-handler/action;\n");
    test::writeFile(system + QStringLiteral("/applications/notes.txt"),
                    "[Desktop Entry]\nMimeType=x-scheme-handler/text;\n");

    EXPECT_EQ(desktopentry::declaredSchemes(), (QSet<QString>{"notes", "jot", "nested", "webcal"}));
}
