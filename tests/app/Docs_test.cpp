// The README and docs/ point only at files that exist, the manual pages are clean roff, and each
// program's --help prints the synopsis its manual page (or svtool's page) shows.
#include "TestEnvironment.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv;
using namespace sv::test;

namespace {

QStringList markdownFiles() {
    QStringList files{sourceDir() + QStringLiteral("/README.md")};
    const QDir docs(sourceDir() + QStringLiteral("/docs"));
    for (const QString& name : docs.entryList({QStringLiteral("*.md")}, QDir::Files))
        files << docs.filePath(name);
    return files;
}

// The synopsis lines of a manual page: the filled-off block after ".SH SYNOPSIS", unescaped.
QStringList manSynopsis(const QString& page) {
    const QStringList lines = QString::fromUtf8(readFile(page)).split(QLatin1Char('\n'));
    QStringList synopsis;
    bool inSection = false, inBlock = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String(".SH"))) {
            if (inSection)
                break;
            inSection = line.contains(QLatin1String("SYNOPSIS"));
        } else if (inSection && line == QLatin1String(".nf")) {
            inBlock = true;
        } else if (inSection && line == QLatin1String(".fi")) {
            inBlock = false;
        } else if (inBlock) {
            QString text = line;
            text.replace(QLatin1String("\\-"), QLatin1String("-"));
            text.replace(QLatin1String("\\[u2026]"), QString(QChar(0x2026)));
            synopsis << text.trimmed();
        }
    }
    return synopsis;
}

// The usage lines --help prints, without the leading "usage: " and indentation; the closing
// remark (an indented sentence after the forms) is not part of the synopsis.
QStringList helpSynopsis(const QByteArray& output, const QString& program) {
    QStringList synopsis;
    for (QString line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("usage: ")))
            line = line.mid(7);
        if (line.startsWith(program + QLatin1Char(' ')))
            synopsis << line;
    }
    return synopsis;
}

} // namespace

TEST(Docs, EveryRelativeLinkPointsAtAFileThatExists) {
    static const QRegularExpression link(QStringLiteral(R"(\]\(([^)\s]+)\))"));
    const QStringList files = markdownFiles();
    ASSERT_GT(files.size(), 1) << "docs/ holds no Markdown file";
    for (const QString& file : files) {
        const QString text = QString::fromUtf8(readFile(file));
        ASSERT_FALSE(text.isEmpty()) << file.toStdString();
        for (auto it = link.globalMatch(text); it.hasNext();) {
            QString target = it.next().captured(1);
            if (target.contains(QLatin1String("://")) ||
                target.startsWith(QLatin1String("mailto:")) || target.startsWith(QLatin1Char('#')))
                continue;
            target = target.section(QLatin1Char('#'), 0, 0);
            const QString resolved = QFileInfo(file).dir().filePath(target);
            EXPECT_TRUE(QFileInfo::exists(resolved))
                << QFileInfo(file).fileName().toStdString() << " links to " << target.toStdString()
                << ", which does not exist";
        }
    }
}

TEST(Docs, ManualPagesLintCleanAndRender) {
    for (const QString& name : {QStringLiteral("skyvessel.1"), QStringLiteral("sv.1")}) {
        const QString page = sourceDir() + QStringLiteral("/man/") + name;
        ASSERT_TRUE(QFileInfo::exists(page)) << name.toStdString();
        const ProcessRun lint = runProcess(QStringLiteral("groff"),
                                           {QStringLiteral("-man"), QStringLiteral("-ww"),
                                            QStringLiteral("-z"), QStringLiteral("-Tutf8"), page});
        EXPECT_EQ(lint.exitCode, 0) << name.toStdString();
        EXPECT_EQ(lint.err, QByteArray()) << name.toStdString();
        const ProcessRun shown = runProcess(QStringLiteral("man"), {QStringLiteral("-l"), page});
        EXPECT_EQ(shown.exitCode, 0) << name.toStdString();
        EXPECT_TRUE(shown.out.contains("SYNOPSIS")) << name.toStdString();
    }
}

TEST(Docs, HelpPrintsTheSynopsisOfTheManualPage) {
    struct Case {
        QString program;
        QString page;
    };
    for (const Case& c : {Case{QStringLiteral("skyvessel"), QStringLiteral("skyvessel.1")},
                          Case{QStringLiteral("sv"), QStringLiteral("sv.1")}}) {
        const QString path = programPath(c.program);
        ASSERT_FALSE(path.isEmpty()) << c.program.toStdString() << " is not built";
        const ProcessRun help = runProcess(path, {QStringLiteral("--help")});
        ASSERT_EQ(help.exitCode, 0) << c.program.toStdString();
        const QStringList printed = helpSynopsis(help.out, c.program);
        ASSERT_FALSE(printed.isEmpty()) << c.program.toStdString();
        EXPECT_EQ(printed, manSynopsis(sourceDir() + QStringLiteral("/man/") + c.page))
            << c.program.toStdString() << " --help and its manual page differ";
    }
}

TEST(Docs, SvtoolsPageShowsWhatItsHelpPrints) {
    const QString path = programPath(QStringLiteral("svtool"));
    ASSERT_FALSE(path.isEmpty()) << "svtool is not built";
    const ProcessRun help = runProcess(path, {QStringLiteral("--help")});
    const QString page =
        QString::fromUtf8(readFile(sourceDir() + QStringLiteral("/docs/SVTOOL.md")));
    const QStringList lines =
        QString::fromUtf8(help.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1) << help.err.toStdString();
    // Each line as the program prints it, so a new or changed verb shows up in the page too.
    for (const QString& line : lines)
        EXPECT_TRUE(page.contains(line.trimmed()))
            << "docs/SVTOOL.md does not show: " << line.trimmed().toStdString();
}
