// The widgets only bind: no text a user reads is written in a ui/ folder. Titles, labels,
// placeholders, menu titles, column headers, empty states and formats come from the models or
// their feature's texts header in core. A string literal in src/**/ui/ may only name things:
// objects, icons, properties, resources, environment variables, window classes, X atoms, formats
// of files, and log lines.

#include "SourceLiterals.h"
#include "TestEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using sv::test::Literal;
using sv::test::literals;

// Text a person would read: a letter, or a sign beyond ASCII ("…", "⧉"). A name (an object or
// property name in camelCase, a kebab-case class or option, a file format) says nothing.
bool readable(const QString& text) {
    static const QRegularExpression name(QStringLiteral(R"(^(-{0,2}[a-z][a-z0-9]*([A-Z][a-z0-9]*)*(-[a-z0-9]+)*)$)"));
    if (name.match(text).hasMatch())
        return false;
    QString plain = text;
    // Escapes such as \n and \t, and printf's conversions, are no letters.
    plain.remove(QRegularExpression(QStringLiteral(R"(\\[ntr0"\\]|%[-+ 0-9.]*[a-z])")));
    for (const QChar c : plain)
        if (c.isLetter() || c.unicode() > 0x7e)
            return true;
    return false;
}

// The calls whose literal arguments name something instead of saying something.
const QRegularExpression& namingContext() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(#include|setObjectName\(|findChild|objectName\(\)|fromTheme\(|SV_LOG_|setProperty\(|property\()"
        R"(|qEnvironmentVariable|qputenv\(|qgetenv\(|QPropertyAnimation\(|setWindowClass\(|QImageWriter\()"
        R"(|setStyleSheet\(|atom\(|QStringLiteral\(":/)"));
    return pattern;
}

TEST(UiSources, NoTextAUserReadsIsWrittenInAUiFolder) {
    const QString src = sv::test::sourceDir() + QStringLiteral("/src");
    QStringList found;
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QStringLiteral("/ui/")))
            continue;
        ++files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        const QStringList lines = source.split(QLatin1Char('\n'));
        for (const Literal& literal : literals(source)) {
            if (!readable(literal.text))
                continue;
            // The statement around it: this line and the one before (a call broken over two).
            const QString context = lines.value(literal.line - 2) + lines.value(literal.line - 1);
            if (namingContext().match(context).hasMatch())
                continue;
            found << QStringLiteral("%1:%2: \"%3\"").arg(path.mid(src.size() + 1)).arg(literal.line).arg(literal.text);
        }
    }
    EXPECT_GT(files, 0) << "no ui/ folder under " << src.toStdString();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The reader itself: what counts as a literal and what as readable text.
TEST(UiSources, TheReaderFindsLiteralsOutsideCommentsAndTellsTextFromNames) {
    const QString source = QStringLiteral(
        "// \"not this\"\n"
        "a(\"Hello\"); /* \"nor\n this\" */ b('\"');\n"
        "c(R\"(raw \"text\")\", \"\\n\");\n");
    const QList<Literal> found = literals(source);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].text, QStringLiteral("Hello"));
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[1].text, QStringLiteral("raw \"text\""));
    EXPECT_EQ(found[1].line, 4);
    EXPECT_TRUE(readable(QStringLiteral("Close")));
    EXPECT_TRUE(readable(QStringLiteral("…")));
    EXPECT_FALSE(readable(QStringLiteral("%1 (%2)")));
    EXPECT_FALSE(readable(QStringLiteral("\\n")));
    EXPECT_FALSE(readable(QStringLiteral("%s\\n")));
    for (const char* name : {"menu", "svAnimatedTarget", "sv-title-bar-anchor", "--record", "png"})
        EXPECT_FALSE(readable(QString::fromLatin1(name))) << name;
    for (const char* text : {"Copy", "Save to Disk", "default value", "Rename"})
        EXPECT_TRUE(readable(QString::fromLatin1(text))) << text;
}

} // namespace
