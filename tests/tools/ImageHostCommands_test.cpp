// svtool multipart and api-template: the ImgBB body byte for byte against a fixture written
// independently (tests/data/make-imgbb-body.py), escaped file names, and a link template.

#include "Svtool.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace sv::test;

TEST(ImageHostCommands, MultipartWritesTheImgbbBodyExactly) {
    const QString data = sourceDir() + "/tests/data/";
    const QStringList common{
        "multipart", "--boundary", "Boundary-00000000-0000-0000-0000-000000000000",
        "--field",   "key=K",      "--field",
        "name=a"};
    ToolRun run = svtool(common + QStringList{"--file", data + "t.png", "--field-name", "image"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, readFile(data + "imgbb.body"));

    QDir().mkpath(home() + "/q");
    const QString quoted = home() + "/q/a\"b.png";
    QFile::copy(data + "t.png", quoted);
    run = svtool(common + QStringList{"--file", quoted, "--field-name", "image"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("filename=\"a%22b.png\"\r\n"));
}

TEST(ImageHostCommands, ApiTemplateFillsFromAnAnswerFile) {
    const QString answer = writeFile("answer.json", R"({"files":[{"url":"https://x/1"}]})");
    ToolRun run = svtool({"api-template", "%files[0].url%", answer});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(), "https://x/1");
    EXPECT_EQ(svtool({"api-template", "%files[3].url%", answer}).text(), "");
}
