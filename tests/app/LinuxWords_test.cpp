// The texts headers speak of this desktop: the tray icon, this computer, the file manager,
// notifications, Ctrl and Shift. No text there names a place or a key of another system's
// desktop, unless it is allowed below by the words it is part of (a type's name, or the origin
// of a file exported elsewhere).

#include "SourceLiterals.h"
#include "TestEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Words and key glyphs true only on another desktop.
const QRegularExpression& foreignWords() {
    static const QRegularExpression pattern(QStringLiteral(
        R"((?i:menu ?bar)|\bMacs?\b|\bmacOS\b|\bFinder\b|\bDock\b|Notification Cent(er|re)|System Preferences)"
        R"(|AirDrop|\b[A-Z][A-Za-z0-9 ]*\.app\b|Keychain|\bCmd\b|\bCommand key|\bOption key|\bOption \()"
        R"(|[⌘⇧⌥⌃↩⎋⌫⇥⇤])"));
    return pattern;
}

struct Allowed {
    const char* file; // the texts file's name
    const char* text; // a part of the text that holds the word
};

// Texts that keep their word, each with its reason (none today: a type's name or a file's origin
// would be added here with why).
const std::vector<Allowed> kAllowed = {};

bool allowed(const QString& file, const QString& text) {
    for (const Allowed& a : kAllowed)
        if (file.endsWith(QLatin1Char('/') + QString::fromUtf8(a.file)) && text.contains(QString::fromUtf8(a.text)))
            return true;
    return false;
}

// The literals of a source, with adjacent literals ("a " "b" over two lines) read as one.
QList<sv::test::Literal> joinedLiterals(QString source) {
    static const QRegularExpression adjacent(QStringLiteral(R"("\s*\n\s*")"));
    source.replace(adjacent, QString());
    return sv::test::literals(source);
}

QStringList textsFiles() {
    const QString src = sv::test::sourceDir() + QStringLiteral("/src");
    QStringList files;
    QDirIterator it(src, {QStringLiteral("*Texts.h"), QStringLiteral("*Texts.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

TEST(LinuxWords, NoTextsHeaderNamesAnotherDesktopsPlacesOrKeys) {
    const QStringList files = textsFiles();
    ASSERT_GT(files.size(), 20) << "the texts headers were not found under " << sv::test::sourceDir().toStdString();
    QStringList found;
    QStringList used;
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        for (const sv::test::Literal& literal : joinedLiterals(QString::fromUtf8(file.readAll()))) {
            const QRegularExpressionMatch word = foreignWords().match(literal.text);
            if (!word.hasMatch())
                continue;
            if (allowed(path, literal.text)) {
                used << literal.text;
                continue;
            }
            found << QStringLiteral("%1: \"%2\" in \"%3\"")
                         .arg(path.mid(sv::test::sourceDir().size() + 1), word.captured(), literal.text);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // An allowance no text needs any more is taken out.
    for (const Allowed& a : kAllowed) {
        bool needed = false;
        for (const QString& text : used)
            needed = needed || text.contains(QString::fromUtf8(a.text));
        EXPECT_TRUE(needed) << "no text needs the allowance for \"" << a.text << "\" in " << a.file;
    }
}

TEST(LinuxWords, TheListCatchesTheWordsAndLetsOrdinaryTextsBe) {
    for (const char* text : {"Monochrome menu bar icon", "on this Mac", "Show in Finder", "Enable Notification Center",
                             "Preview.app", "press ⇧↩ to upload", "⌘C", "Open System Preferences", "Keep it in the Dock",
                             "the Menubar"})
        EXPECT_TRUE(foreignWords().match(QString::fromUtf8(text)).hasMatch()) << text;
    for (const char* text : {"Machine name", "Spotlight an area", "https://skyvessel.app", "Command-line tool",
                             "press Shift+Return to upload", "Ctrl+C", "Docker registry", "iCloud Drive",
                             "Show in File Manager", "Option:"})
        EXPECT_FALSE(foreignWords().match(QString::fromUtf8(text)).hasMatch()) << text;
}

} // namespace
