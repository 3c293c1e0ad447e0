// svtool annotate legacy save-name: the older annotation window's proposed save name from the
// plain and the encrypted defaults (the session keyring holds the encryption key).
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

void run(const QStringList& args) {
    const ToolRun r = svtool(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

QString saveName() {
    const QString image = home() + QStringLiteral("/legacy-name.png");
    QImage(20, 20, QImage::Format_RGB32).save(image);
    const QString script = writeFile(QStringLiteral("legacy-name.txt"), "save-name\n");
    const ToolRun r = svtool({"annotate", "legacy", "--image", image, "--script", script});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).trimmed();
}

} // namespace

TEST(AnnotateLegacyName, SeparatorAndFormatComeFromTheSettings) {
    // The template engine may turn the date's dashes into the separator too.
    const QString date = QStringLiteral(R"(\d{4}([-_+]\d\d){5})");
    run({"defaults", "write", "filenameCaptureConfig", "%filename%", "--type", "string"});
    struct Case {
        const char* replacement;
        const char* format;
        QString pattern;
    } cases[] = {
        {"2", "1", QStringLiteral(R"(Screen\+Shot\+%1\.jpg)").arg(date)},
        {"1", "0", QStringLiteral(R"(Screen_Shot_%1\.png)").arg(date)},
        {"0", "2", QStringLiteral(R"(Screen-Shot-%1\.png)").arg(date)},
    };
    for (const Case& c : cases) {
        run({"defaults", "write", "filenameSpaceReplacement", c.replacement, "--type", "int"});
        run({"secure", "write", "screenshot_format", c.format, "--type", "int"});
        const QString name = saveName();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^%1$").arg(c.pattern)).match(name).hasMatch())
            << name.toStdString();
    }
}
