// svtool annotate redact | rule-preview: detection on the fixtures with tesseract and with the
// fakes, the time limits of runaway rules, the stored rules, the covered picture read back with
// the tesseract program, and the preview's errors and rows.
#include "Svtool.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QSet>
#include <gtest/gtest.h>

using namespace sv::test;

namespace {

QString fixture(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/data/annotation/") + name;
}

QJsonArray redact(const QStringList& args, int expectedExit = 0) {
    const ToolRun run = svtool(QStringList{"annotate", "redact"} + args);
    EXPECT_EQ(run.exitCode, expectedExit) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).array();
}

QStringList uniqueIds(const QJsonArray& explained) {
    QSet<QString> ids;
    for (const QJsonValue& v : explained)
        if (v.toObject().contains(QLatin1String("id")))
            ids.insert(v.toObject().value(QLatin1String("id")).toString());
    QStringList sorted(ids.begin(), ids.end());
    sorted.sort();
    return sorted;
}

const QStringList kSix{"card", "email", "ipv4", "phone", "url", "uuid"};

} // namespace

TEST(AnnotateRedactCommands, TheSevenLinesGiveTheSixCategoriesAboveTheControlLine) {
    const QJsonArray explained = redact({fixture("seven.png"), "--explain"});
    EXPECT_EQ(uniqueIds(explained), kSix);
    for (const QJsonValue& v : explained) {
        const QJsonObject o = v.toObject();
        const double x = o.value("x").toDouble(), y = o.value("y").toDouble(),
                     w = o.value("width").toDouble(), h = o.value("height").toDouble();
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, 900);
        EXPECT_LE(y + h, 230) << o.value("text").toString().toStdString(); // the control line
    }
    // The values themselves were read.
    QStringList texts;
    for (const QJsonValue& v : explained)
        texts << v.toObject().value("text").toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("4111 1111 1111 1111")));
    EXPECT_TRUE(texts.contains(QStringLiteral("192.168.10.20")));

    // The plain form: the merged rectangles only.
    const QJsonArray rects = redact({fixture("seven.png")});
    EXPECT_FALSE(rects.isEmpty());
    for (const QJsonValue& v : rects)
        EXPECT_EQ(v.toObject().keys(), (QStringList{"height", "width", "x", "y"}));

    // The card's last digit changed: the Luhn rule fails and the rest stays.
    EXPECT_EQ(uniqueIds(redact({fixture("seven-bad-luhn.png"), "--explain"})),
              (QStringList{"email", "ipv4", "phone", "url", "uuid"}));
    // Categories off through the stored form of the options.
    const QString cardsOff = writeFile(QStringLiteral("cards-off.json"),
                                       R"({"creditCard": false, "urls": false, "uuids": null})");
    EXPECT_EQ(uniqueIds(redact({fixture("seven.png"), "--explain", "--options", cardsOff})),
              (QStringList{"email", "ipv4", "phone", "uuid"}));
}

TEST(AnnotateRedactCommands, ARunawayRuleTimesOutAndTheBuiltInsStillHold) {
    const ToolRun run = svtool({"annotate", "redact", fixture("eight-aaaa.png"), "--rules",
                                fixture("catastrophic.json"), "--explain"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray explained = QJsonDocument::fromJson(run.out).array();
    ASSERT_FALSE(explained.isEmpty());
    EXPECT_EQ(explained.last().toObject().value("timedOut").toArray(), QJsonArray{"slow"});
    QStringList ids = uniqueIds(explained);
    EXPECT_TRUE(ids.removeOne(QStringLiteral("note"))); // the other rule still ran
    EXPECT_EQ(ids, kSix);

    // The stored rules are used when none are given; an unreadable list reads as none.
    ASSERT_EQ(svtool({"defaults", "write", "annotation2_autoRedactCustomRules", "--data-file",
                      fixture("catastrophic.json")})
                  .exitCode,
              0);
    EXPECT_EQ(redact({fixture("eight-aaaa.png"), "--explain"}).last().toObject().value("timedOut"),
              QJsonArray{"slow"});
    ASSERT_EQ(svtool({"defaults", "write", "annotation2_autoRedactCustomRules", "--data-file",
                      fixture("bad-second-rule.json")})
                  .exitCode,
              0);
    EXPECT_EQ(uniqueIds(redact({fixture("eight-aaaa.png"), "--explain"})), kSix);
}

TEST(AnnotateRedactCommands, FakesFailuresAndBadArguments) {
    // A fake line at the left edge: the padded box is cut at x 0 and y 0.
    const QString lines = writeFile(QStringLiteral("fake-lines.json"),
                                    R"({"lines": [{"text": "a@b.io", "box": [3, 4, 60, 16]}]})");
    const QJsonArray rects =
        redact({fixture("seven.png"), "--recognizer", QStringLiteral("fake:") + lines});
    ASSERT_EQ(rects.size(), 1);
    const QJsonObject r = rects.first().toObject();
    EXPECT_EQ(QRectF(r.value("x").toDouble(), r.value("y").toDouble(), r.value("width").toDouble(),
                     r.value("height").toDouble()),
              QRectF(0, 0, 73, 30));

    const ToolRun failed =
        svtool({"annotate", "redact", fixture("seven.png"), "--recognizer", "fake-fail"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(failed.err).contains(QStringLiteral("Text recognition failed: ")))
        << failed.err.toStdString();
    EXPECT_EQ(
        svtool({"annotate", "redact", fixture("seven.png"), "--recognizer", "other"}).exitCode, 1);
    EXPECT_EQ(svtool({"annotate", "redact", fixture("missing.png")}).exitCode, 1);
    EXPECT_EQ(svtool({"annotate", "redact", fixture("seven.png"), "--apply", "blur"}).exitCode, 1);
    EXPECT_EQ(svtool({"annotate", "redact", fixture("seven.png"), "--rules",
                      fixture("bad-second-rule.json")})
                  .exitCode,
              1);
}

TEST(AnnotateRedactCommands, TheBlurredPictureReadsBackWithoutTheSecrets) {
    const QString out = home() + QStringLiteral("/covered.png");
    redact({fixture("seven.png"), "--apply", "blur", "--out", out});
    ASSERT_FALSE(QImage(out).isNull());
    const ToolRun read = runProcess(QStringLiteral("tesseract"), {out, "-"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    const QString text = QString::fromUtf8(read.out);
    for (const char* secret : {"4111", "555", "jane", "123e4567", "192.168", "example.com"})
        EXPECT_FALSE(text.contains(QLatin1String(secret), Qt::CaseInsensitive))
            << secret << " in " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("quick brown fox"))) << text.toStdString();
    // The pixelated form covers as well.
    redact({fixture("seven.png"), "--apply", "pixelate", "--out", out});
    EXPECT_FALSE(QString::fromUtf8(runProcess(QStringLiteral("tesseract"), {out, "-"}).out)
                     .contains(QStringLiteral("4111")));
}

TEST(AnnotateRedactCommands, RulePreviewRowsErrorsAndTimeOuts) {
    ToolRun run = svtool({"annotate", "rule-preview", "(", "--sample", "x"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(run.err).contains(QStringLiteral("A parenthesis is not closed")))
        << run.err.toStdString();
    run = svtool({"annotate", "rule-preview", " T-\\d+ ", "--sample", "T-1 x T-22 T-1"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text(), QStringLiteral("T-1\nT-22\nT-1"));
    run = svtool({"annotate", "rule-preview", "a", "--sample", QString(203, u'a')});
    const QStringList rows = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 201);
    EXPECT_EQ(rows.last(), QStringLiteral("+3 more"));
    run = svtool({"annotate", "rule-preview", "(a+)+b", "--sample", QString(40, u'a')});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        QString::fromUtf8(run.err).contains(QStringLiteral("Pattern too slow on this sample")));
}
