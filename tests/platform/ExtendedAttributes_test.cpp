#include "TestEnvironment.h"
#include "XattrTestFolder.h"
#include "platform/ExtendedAttributes.h"

#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/xattr.h>

using namespace sv;

static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The attribute as the kernel holds it, bypassing the name mapping.
QByteArray rawValue(const QString& path, const char* systemName) {
    char buffer[256];
    const ssize_t n =
        ::getxattr(QFile::encodeName(path).constData(), systemName, buffer, sizeof buffer);
    return n < 0 ? QByteArray("<missing>") : QByteArray(buffer, n);
}

TEST(ExtendedAttributeNames, BareNamesLiveInTheUserNamespaceAndRoundTrip) {
    struct Case {
        const char* name;
        const char* system;
        const char* listed;
    };
    for (const Case& c :
         {Case{"com.apple.metadata:kMDItemWhereFroms", "user.com.apple.metadata:kMDItemWhereFroms",
               "com.apple.metadata:kMDItemWhereFroms"},
          Case{"user.tag", "user.tag", "tag"},
          Case{"security.selinux", "security.selinux", "security.selinux"},
          Case{"trusted.x", "trusted.x", "trusted.x"},
          Case{"user.user.x", "user.user.x", "user.user.x"},
          Case{"usertag", "user.usertag", "usertag"}}) {
        const QByteArray system = ExtendedAttributes::systemName(QString::fromUtf8(c.name));
        EXPECT_EQ(system, QByteArray(c.system)) << c.name;
        const QString listed = ExtendedAttributes::applicationName(system);
        EXPECT_EQ(listed, QString::fromUtf8(c.listed)) << c.name;
        EXPECT_EQ(ExtendedAttributes::systemName(listed), system) << c.name;
    }
}

class ExtendedAttributesTest : public ::testing::Test {
protected:
    void SetUp() override { SV_REQUIRE_XATTR_FOLDER(m_folder); }
    test::XattrTestFolder m_folder;
};

TEST_F(ExtendedAttributesTest, SetsReadsListsAndRemovesBinaryValues) {
    const QString file = m_folder.file(QStringLiteral("a file.txt"), "content");
    const QByteArray binary("\0\x01\xff zero", 8);
    ASSERT_TRUE(
        ExtendedAttributes::setValue(QStringLiteral("com.example.bin"), binary, file, true).ok());
    ASSERT_TRUE(
        ExtendedAttributes::setValue(QStringLiteral("empty"), QByteArray(), file, true).ok());
    EXPECT_EQ(rawValue(file, "user.com.example.bin"), binary);

    Result<QStringList> names = ExtendedAttributes::names(file, true);
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(QSet<QString>(names->begin(), names->end()),
              (QSet<QString>{QStringLiteral("com.example.bin"), QStringLiteral("empty")}));
    EXPECT_EQ(ExtendedAttributes::value(QStringLiteral("com.example.bin"), file, true).valueOr({}),
              binary);
    Result<QByteArray> empty = ExtendedAttributes::value(QStringLiteral("user.empty"), file, true);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->isEmpty());

    ASSERT_TRUE(ExtendedAttributes::remove(QStringLiteral("empty"), file, true).ok());
    EXPECT_EQ(ExtendedAttributes::names(file, true).valueOr({}),
              QStringList{QStringLiteral("com.example.bin")});
    EXPECT_EQ(test::readFile(file), QByteArray("content"));
}

TEST_F(ExtendedAttributesTest, AFileWithoutAttributesHasAnEmptyList) {
    Result<QStringList> names =
        ExtendedAttributes::names(m_folder.file(QStringLiteral("plain")), false);
    ASSERT_TRUE(names.ok());
    EXPECT_TRUE(names->isEmpty());
}

TEST_F(ExtendedAttributesTest, ErrorsCarryTheCallTheNameAndTheArguments) {
    const QString file = m_folder.file(QStringLiteral("f"));
    Result<QByteArray> missing = ExtendedAttributes::value(QStringLiteral("nothing"), file, false);
    ASSERT_FALSE(missing.ok());
    const Error& e = missing.error();
    EXPECT_EQ(e.domain, QStringLiteral("NSPOSIXErrorDomain"));
    EXPECT_EQ(e.code, ENODATA);
    EXPECT_EQ(e.info.value(QStringLiteral("function")).toString(), QStringLiteral("getxattr"));
    EXPECT_EQ(e.info.value(QStringLiteral(":name")).toString(), QStringLiteral("nothing"));
    EXPECT_EQ(e.info.value(QStringLiteral(":path")).toString(), file);
    EXPECT_EQ(e.info.value(QStringLiteral(":traverseLink")), QVariant(false));
    EXPECT_FALSE(e.info.value(QStringLiteral("error")).toString().isEmpty());
    EXPECT_TRUE(e.message.contains(QStringLiteral("nothing")));

    const QString gone = m_folder.path() + QStringLiteral("/gone");
    Status set = ExtendedAttributes::setValue(QStringLiteral("n"), "abc", gone, true,
                                              ExtendedAttributes::kCreate);
    ASSERT_FALSE(set.ok());
    EXPECT_EQ(set.error().code, ENOENT);
    EXPECT_EQ(set.error().info.value(QStringLiteral("function")).toString(),
              QStringLiteral("setxattr"));
    EXPECT_EQ(set.error().info.value(QStringLiteral(":value.length")), QVariant(qulonglong(3)));
    EXPECT_EQ(set.error().info.value(QStringLiteral(":mode")),
              QVariant(ExtendedAttributes::kCreate));
    EXPECT_EQ(set.error().info.value(QStringLiteral(":traverseLink")), QVariant(true));

    Result<QStringList> list = ExtendedAttributes::names(gone, true);
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error().info.value(QStringLiteral("function")).toString(),
              QStringLiteral("listxattr"));
    Status removed = ExtendedAttributes::remove(QStringLiteral("nothing"), file, true);
    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().info.value(QStringLiteral("function")).toString(),
              QStringLiteral("removexattr"));
}

TEST_F(ExtendedAttributesTest, CreateAndReplaceModesGuardTheExistingValue) {
    const QString file = m_folder.file(QStringLiteral("f"));
    EXPECT_EQ(ExtendedAttributes::setValue(QStringLiteral("v"), "1", file, true,
                                           ExtendedAttributes::kReplace)
                  .error()
                  .code,
              ENODATA);
    ASSERT_TRUE(ExtendedAttributes::setValue(QStringLiteral("v"), "1", file, true,
                                             ExtendedAttributes::kCreate)
                    .ok());
    EXPECT_EQ(ExtendedAttributes::setValue(QStringLiteral("v"), "2", file, true,
                                           ExtendedAttributes::kCreate)
                  .error()
                  .code,
              EEXIST);
    ASSERT_TRUE(ExtendedAttributes::setValue(QStringLiteral("v"), "3", file, true,
                                             ExtendedAttributes::kReplace)
                    .ok());
    EXPECT_EQ(ExtendedAttributes::value(QStringLiteral("v"), file, true).valueOr({}),
              QByteArray("3"));
}

TEST_F(ExtendedAttributesTest, WithoutTraversingALinkTheCallsActOnTheLinkItself) {
    const QString target = m_folder.file(QStringLiteral("target"));
    const QString link = m_folder.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(ExtendedAttributes::setValue(QStringLiteral("t"), "x", link, true).ok());
    EXPECT_EQ(rawValue(target, "user.t"), QByteArray("x"));
    EXPECT_EQ(ExtendedAttributes::names(link, true).valueOr({}), QStringList{QStringLiteral("t")});
    // The link has no attributes of its own, and Linux refuses user attributes on links.
    Result<QStringList> own = ExtendedAttributes::names(link, false);
    ASSERT_TRUE(own.ok());
    EXPECT_TRUE(own->isEmpty());
    EXPECT_FALSE(ExtendedAttributes::value(QStringLiteral("t"), link, false).ok());
    EXPECT_FALSE(ExtendedAttributes::setValue(QStringLiteral("t"), "y", link, false).ok());
    EXPECT_EQ(rawValue(target, "user.t"), QByteArray("x"));
}

} // namespace
