// Every file of fuzz/corpus/<entry>/ through its entry once, as the fuzz programs feed them: the
// seeds and every input a fuzzer found (kept there with the mend). An entry aborts on a broken
// promise; a sanitizer build (SV_SANITIZE_ADDRESS) also catches what only it sees.

#include "FuzzEntries.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QDir corpusOf(const char* name) {
    return QDir(test::sourceDir() + QStringLiteral("/fuzz/corpus/") + QLatin1String(name));
}

} // namespace

TEST(CorpusReplay, EveryEntryHasASeedCorpus) {
    for (const fuzz::Entry& entry : fuzz::entries())
        EXPECT_FALSE(corpusOf(entry.name).entryList(QDir::Files).isEmpty()) << entry.name;
}

TEST(CorpusReplay, EveryCorpusFileRunsThroughItsEntry) {
    fuzz::initialize();
    for (const fuzz::Entry& entry : fuzz::entries()) {
        const QDir dir = corpusOf(entry.name);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            SCOPED_TRACE(file.fileName().toStdString());
            entry.run(file.readAll());
        }
    }
    // Every corpus folder belongs to an entry (a renamed entry leaves none behind).
    const QDir root(test::sourceDir() + QStringLiteral("/fuzz/corpus"));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_NE(fuzz::entry(folder), nullptr) << folder.toStdString();
}

// The libFuzzer build (SV_FUZZ) has a program for every entry, and none for an entry that is gone.
TEST(CorpusReplay, EveryEntryHasAFuzzProgram) {
    QFile file(test::sourceDir() + QStringLiteral("/fuzz/CMakeLists.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // set(sv_fuzz_names …) and list(APPEND sv_fuzz_names …), over as many lines as they take.
    static const QRegularExpression lists(
        QStringLiteral("(?:set|list\\(APPEND)\\s*\\(?\\s*sv_fuzz_names([^)]*)\\)"));
    QSet<QString> programs;
    for (auto it = lists.globalMatch(text); it.hasNext();)
        for (const QString& name : it.next().captured(1).split(
                 QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            programs.insert(name);
    QSet<QString> entries;
    for (const fuzz::Entry& entry : fuzz::entries())
        entries.insert(QString::fromLatin1(entry.name));
    EXPECT_EQ(programs, entries);
}
