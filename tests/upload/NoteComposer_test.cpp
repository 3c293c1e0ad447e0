// The note composer: what file a note becomes (and where, with which mode), which template
// renders it, how a template is saved, and the font-size keys.
#include "RecordingAlerts.h"
#include "TestEnvironment.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "upload/NoteComposer.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sv;
using namespace sv::test;

namespace {

QString readAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

void writeTemplate(const QString& text) {
    QFile file(NoteComposer::userTemplatePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

class NoteComposerTest : public ::testing::Test {
protected:
    void SetUp() override {
        alerts = std::make_shared<RecordingAlerts>();
        AlertService::setShared(alerts);
        QFile::remove(NoteComposer::userTemplatePath());
    }
    void TearDown() override { AlertService::setShared(nullptr); }

    struct Handed {
        QString path;
        bool markdown = false;
    };
    NoteComposer composer() {
        return NoteComposer([this](const QString& path, bool markdown) {
            handed.push_back({path, markdown});
        });
    }

    std::shared_ptr<RecordingAlerts> alerts;
    std::vector<Handed> handed;
};

} // namespace

TEST_F(NoteComposerTest, NotesBecomePrivateFilesOfTheirKind) {
    NoteComposer::setPlaintextNotes(true);
    ASSERT_TRUE(composer().upload(QStringLiteral("  \n")));
    NoteComposer::setPlaintextNotes(false);
    ASSERT_TRUE(composer().upload(QStringLiteral("# Title\n\nSome *text* & <b>tags</b>")));
    ASSERT_EQ(handed.size(), 2u);

    const QString folder = paths::temporaryFolder().value();
    for (const Handed& h : handed) {
        const QFileInfo info(h.path);
        EXPECT_EQ(info.absolutePath() + QLatin1Char('/'), folder);
        EXPECT_TRUE(info.fileName().contains(
            QRegularExpression(QStringLiteral("^note-[A-Za-z0-9]{10}\\.(txt|html)$"))));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(h.path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // A note of only white space goes out as typed.
    EXPECT_FALSE(handed[0].markdown);
    EXPECT_TRUE(handed[0].path.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(readAll(handed[0].path), QStringLiteral("  \n"));

    EXPECT_TRUE(handed[1].markdown);
    const QString page = readAll(handed[1].path);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Title</h1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<em>text</em> &amp;")));
    EXPECT_FALSE(page.contains(QStringLiteral("%%MARKDOWN%%")));

    // An empty note is refused and nothing is written.
    EXPECT_FALSE(composer().upload(QString()));
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_EQ(alerts->titles, QStringList{QStringLiteral("You cannot upload an empty note.")});
}

TEST_F(NoteComposerTest, UserTemplateIsUsedOnlyWhileItHoldsThePlaceholder) {
    EXPECT_FALSE(NoteComposer::saveTemplate(QStringLiteral("<html>nothing here</html>")));
    EXPECT_FALSE(QFileInfo::exists(NoteComposer::userTemplatePath()));
    ASSERT_EQ(alerts->titles.size(), 1);
    EXPECT_TRUE(alerts->titles.first().startsWith(
        QStringLiteral("Your template does not contain the required placeholder")));

    ASSERT_TRUE(NoteComposer::saveTemplate(
        QStringLiteral("<main>%%MARKDOWN%%</main><pre>%%MARKDOWN_RAW%%</pre>")));
    // The raw placeholder is replaced after the rendered one, so the note's own mention of it
    // receives the source too.
    const QString note = QStringLiteral("*hi* %%MARKDOWN_RAW%%");
    EXPECT_EQ(NoteComposer::renderMarkdownNote(QStringLiteral("*hi*")).value(),
              QStringLiteral("<main><p><em>hi</em></p>\n</main><pre>*hi*</pre>"));
    EXPECT_TRUE(NoteComposer::renderMarkdownNote(note).value().contains(
        QStringLiteral("<em>hi</em> *hi* %%MARKDOWN_RAW%%")));

    // Edited elsewhere and without the placeholder: the shipped template again.
    writeTemplate(QStringLiteral("<main>lost it</main>"));
    EXPECT_EQ(NoteComposer::currentTemplate(), NoteComposer::defaultTemplate());
    EXPECT_TRUE(NoteComposer::defaultTemplate().contains(QStringLiteral("%%MARKDOWN%%")));

    EXPECT_EQ(NoteComposer::previewHtml(QStringLiteral("[%%MARKDOWN%%|%%MARKDOWN_RAW%%]")),
              QStringLiteral("[<h1>Sample Markdown Headline</h1><p>Sample Markdown Text</p><ul>"
                             "<li>Sample Markdown Listing</li></ul>|# Sample Markdown Headline\n"
                             "Sample Markdown Text\n* Sample Markdown Listing]"));
}

TEST(NoteFontSize, StoredSizeAndTheSizeKeys) {
    const QString key = QStringLiteral("upload-text-fontsize");
    for (const auto& [stored, expected] :
         {std::pair{0.0, 14.0}, {9.0, 14.0}, {73.0, 14.0}, {10.0, 10.0}, {72.0, 72.0}}) {
        if (stored == 0.0)
            UserDefaults::standard().remove(key);
        else
            UserDefaults::standard().setDouble(key, stored);
        EXPECT_EQ(NoteComposer::fontSize(), expected) << stored;
    }
    using K = NoteComposer::SizeKey;
    EXPECT_EQ(NoteComposer::applySizeKey(72, K::Larger), 72);
    EXPECT_EQ(NoteComposer::applySizeKey(10, K::Smaller), 10);
    EXPECT_EQ(NoteComposer::applySizeKey(40, K::Reset), 16);
    EXPECT_EQ(NoteComposer::applySizeKey(14, K::Larger), 15);
    EXPECT_EQ(NoteComposer::fontSize(), 15);
    EXPECT_EQ(NoteComposer::sizeKeyFor(QStringLiteral("+")), K::Larger);
    EXPECT_EQ(NoteComposer::sizeKeyFor(QStringLiteral("0")), K::Reset);
    EXPECT_FALSE(NoteComposer::sizeKeyFor(QStringLiteral("a")));
}
