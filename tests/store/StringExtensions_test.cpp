#include "platform/UserDefaults.h"
#include "store/services/ArrayExtensions.h"
#include "store/services/StringExtensions.h"

#include <QVariantList>
#include <gtest/gtest.h>

using namespace sv;

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

TEST(Urlencode, FormEncodesTheUtf8Bytes) {
    struct Case {
        QString input;
        QString expected;
    };
    for (const Case& c : {
             Case{QStringLiteral("a b&c/é"), QStringLiteral("a+b%26c%2F%C3%A9")},
             Case{QStringLiteral("AZaz09-._~"), QStringLiteral("AZaz09-._~")},
             Case{QStringLiteral("1+1=2%?#"), QStringLiteral("1%2B1%3D2%25%3F%23")},
             Case{QStringLiteral("🙂"), QStringLiteral("%F0%9F%99%82")},
             Case{QStringLiteral("line\nbreak"), QStringLiteral("line%0Abreak")},
             Case{QString(), QString()},
             Case{QString::fromUtf8("ab\0cd", 5), QStringLiteral("ab")}, // stops at the first NUL
         })
        EXPECT_EQ(StringExtensions::urlencode(c.input), c.expected) << c.input.toStdString();
}

TEST(Slugalize, ReplacesEveryRunOfOtherCharactersOnce) {
    struct Case {
        QString input;
        QString replacement;
        QString expected;
    };
    const QString dash = QStringLiteral("-");
    for (const Case& c : {
             Case{QStringLiteral("My File (1).png"), dash, QStringLiteral("My-File-1-.png")},
             Case{QStringLiteral("My File (1).png"), QStringLiteral("_"),
                  QStringLiteral("My_File_1_.png")},
             Case{QStringLiteral("My File (1).png"), QStringLiteral("+"),
                  QStringLiteral("My+File+1+.png")},
             Case{QStringLiteral("Ünïcödé"), dash, QStringLiteral("Ünïcödé")},
             Case{QStringLiteral("e\u0301te\u0301"), dash, QStringLiteral("e\u0301te\u0301")},
             Case{QStringLiteral("日本語 テスト"), dash, QStringLiteral("日本語-テスト")},
             Case{QStringLiteral("Привет, мир"), dash, QStringLiteral("Привет-мир")},
             Case{QStringLiteral("a/b\\c?d%e*f:g|h\"i<j>k"), dash,
                  QStringLiteral("a-b-c-d-e-f-g-h-i-j-k")},
             Case{QStringLiteral("snake_case.tar.gz"), dash, QStringLiteral("snake_case.tar.gz")},
             Case{QStringLiteral("  lead and trail  "), dash, QStringLiteral("-lead-and-trail-")},
             Case{QStringLiteral("x🙂y"), dash, QStringLiteral("x-y")},
             Case{QString(), dash, QString()},
             // Only dots would name a folder, not a file.
             Case{QStringLiteral(".."), dash, QStringLiteral("--")},
             Case{QStringLiteral("."), QStringLiteral("_"), QStringLiteral("_")},
             Case{QStringLiteral("../"), dash, QStringLiteral("..-")},
             Case{QStringLiteral(".hidden"), dash, QStringLiteral(".hidden")},
         })
        EXPECT_EQ(StringExtensions::slugalize(c.input, c.replacement), c.expected)
            << c.input.toStdString();
}

TEST(Slugalize, TakesTheReplacementFromTheUserDefault) {
    const QString name = QStringLiteral("My File (1).png");
    EXPECT_EQ(StringExtensions::slugalize(name), QStringLiteral("My-File-1-.png"));
    UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), 1);
    EXPECT_EQ(StringExtensions::slugalize(name), QStringLiteral("My_File_1_.png"));
    UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), 2);
    EXPECT_EQ(StringExtensions::slugalize(name), QStringLiteral("My+File+1+.png"));
    UserDefaults::standard().setInteger(QStringLiteral("filenameSpaceReplacement"), 7);
    EXPECT_EQ(StringExtensions::slugalize(name), QStringLiteral("My-File-1-.png"));
}

TEST(ReversedArray, ReversesAnyListIntoACopy) {
    EXPECT_TRUE(ArrayExtensions::reversedArray(QVariantList()).isEmpty());
    const QList<int> numbers{1, 2, 3};
    EXPECT_EQ(ArrayExtensions::reversedArray(numbers), (QList<int>{3, 2, 1}));
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3}));
    EXPECT_EQ(ArrayExtensions::reversedArray(QVariantList{QStringLiteral("a"), 2}),
              (QVariantList{2, QStringLiteral("a")}));
}

} // namespace
