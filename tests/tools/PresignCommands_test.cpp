// svtool presign, checked against the presigning example of the S3 documentation.
#include "Svtool.h"

#include <gtest/gtest.h>

using sv::test::svtool;

namespace {

QStringList exampleArguments() {
    return {QStringLiteral("presign"),
            QStringLiteral("--bucket"),
            QStringLiteral("examplebucket"),
            QStringLiteral("--key"),
            QStringLiteral("test.txt"),
            QStringLiteral("--region"),
            QStringLiteral("us-east-1"),
            QStringLiteral("--endpoint"),
            QStringLiteral("s3.amazonaws.com"),
            QStringLiteral("--access"),
            QStringLiteral("AKIAIOSFODNN7EXAMPLE"),
            QStringLiteral("--secret"),
            QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"),
            QStringLiteral("--at"),
            QStringLiteral("20130524T000000Z")};
}

} // namespace

TEST(PresignCommand, PrintsTheDocumentedLink) {
    const auto run =
        svtool(exampleArguments() << QStringLiteral("--expires") << QStringLiteral("86400"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.text().toStdString(),
              "https://examplebucket.s3.amazonaws.com/test.txt?X-Amz-Algorithm=AWS4-HMAC-SHA256"
              "&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2Fus-east-1%2Fs3%2Faws4_request"
              "&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&X-Amz-SignedHeaders=host"
              "&X-Amz-Signature=aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
}

TEST(PresignCommand, DefaultsToSevenDaysAndHonoursStyleFlags) {
    const auto run =
        svtool(exampleArguments() << QStringLiteral("--path-style") << QStringLiteral("--http"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.text().startsWith(QLatin1String("http://s3.amazonaws.com/examplebucket/test.txt?")))
        << run.text().toStdString();
    EXPECT_TRUE(run.text().contains(QLatin1String("&X-Amz-Expires=604800&")))
        << run.text().toStdString();
}

TEST(PresignCommand, BadInputGivesOneLineAndFailure) {
    const QList<QStringList> extras{
        {QStringLiteral("--expires"), QStringLiteral("0")},
        {QStringLiteral("--expires"), QStringLiteral("604801")},
        {QStringLiteral("--expires"), QStringLiteral("ten")},
        {QStringLiteral("--at"), QStringLiteral("2013-05-24")},
        {QStringLiteral("--colour"), QStringLiteral("red")},
        {QStringLiteral("--endpoint"), QStringLiteral("https://h/prefix")},
    };
    for (const QStringList& extra : extras) {
        QStringList args = exampleArguments();
        // A repeated option is refused too, so replace the example's value where it has one.
        const qsizetype at = args.indexOf(extra.first());
        if (at >= 0)
            args.remove(at, 2);
        const auto run = svtool(args + extra);
        EXPECT_NE(run.exitCode, 0) << extra.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.trimmed().count('\n'), 0) << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("svtool: ")) << run.err.toStdString();
    }
    QStringList missing = exampleArguments();
    missing.remove(missing.indexOf(QStringLiteral("--secret")), 2);
    EXPECT_NE(svtool(missing).exitCode, 0);
}
