// Quoting of words for a remote POSIX shell, checked against a real /bin/sh: whatever a word
// holds, the shell must hand it over unchanged as one argument.
#include "platform/ShellQuote.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace sv;

namespace {

// What /bin/sh passes to printf for the command text, one argument per line.
QStringList shellWords(const QString& arguments) {
    QProcess p;
    p.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("printf '[%s]\\n' ") + arguments});
    if (!p.waitForFinished(10000))
        return {QStringLiteral("<sh did not finish>")};
    QStringList words = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    words.removeLast(); // after the last line break
    return words;
}

const QStringList kHostileWords{
    QStringLiteral(""),
    QStringLiteral("plain"),
    QStringLiteral("a b"),
    QStringLiteral("it's"),
    QStringLiteral("''"),
    QStringLiteral("'\\''"),
    QStringLiteral("$(touch pwned)"),
    QStringLiteral("`touch pwned`"),
    QStringLiteral("${HOME}; rm -rf x && echo |cat"),
    QStringLiteral("up/%year%/it's $(touch pwned); x"),
    QStringLiteral("-rf"),
    QStringLiteral("line\nbreak\ttab"),
    QStringLiteral("\\\"double\" quotes\\"),
    QStringLiteral("* ? [a-z] ~ #comment"),
    QStringLiteral("ünïcödé ✓"),
};

} // namespace

TEST(ShellQuote, QuotesEveryCharacterLiterally) {
    EXPECT_EQ(shellQuote(QString()), QStringLiteral("''"));
    EXPECT_EQ(shellQuote(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
    for (const QString& word : kHostileWords) {
        SCOPED_TRACE(word.toStdString());
        const QStringList words = shellWords(shellQuote(word));
        ASSERT_EQ(words.size(), 1 + word.count(QLatin1Char('\n')));
        EXPECT_EQ(words.join(QLatin1Char('\n')), QLatin1Char('[') + word + QLatin1Char(']'));
    }
}

TEST(ShellQuote, CommandPutsDoubleDashBeforeQuotedPaths) {
    EXPECT_EQ(shellCommand(QStringLiteral("mkdir"), {QStringLiteral("-p")},
                           {QStringLiteral("a b/it's $(x)")}),
              QStringLiteral("mkdir -p -- 'a b/it'\\''s $(x)'"));
    EXPECT_EQ(shellCommand(QStringLiteral("rm"), {}, {QStringLiteral("-rf"), QString()}),
              QStringLiteral("rm -- '-rf' ''"));
    // A program or option that is not a plain word is quoted as well.
    EXPECT_EQ(shellCommand(QStringLiteral("my tool"), {QStringLiteral("--name=a;b")}, {}),
              QStringLiteral("'my tool' '--name=a;b' --"));

    // The shell sees exactly the words given, the paths after "--".
    const QStringList words = shellWords(
        shellCommand(QStringLiteral("-p"), {QStringLiteral("x")}, kHostileWords.mid(6, 4)));
    QStringList expected{QStringLiteral("[-p]"), QStringLiteral("[x]"), QStringLiteral("[--]")};
    for (const QString& word : kHostileWords.mid(6, 4))
        expected << QLatin1Char('[') + word + QLatin1Char(']');
    EXPECT_EQ(words, expected);
}
