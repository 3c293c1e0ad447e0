#include "PythonRun.h"
#include "platform/KeyedArchive.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

using namespace sv;

namespace {

QVariant uid(quint64 n) {
    return plist::makeUid(n);
}

QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

// An archive as the original platform's archiver writes it (XML form, written out by hand):
// the root is object 1, objects refer to each other by UID, class descriptions follow the
// objects that first use them and are shared (both dictionaries use object 28), a string is
// referenced twice (21), numbers and plain data are stored inline, and NSNull stands for null.
const char* kPlatformArchive = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>$archiver</key><string>NSKeyedArchiver</string>
	<key>$objects</key>
	<array>
		<string>$null</string>
		<dict>
			<key>$class</key><dict><key>CF$UID</key><integer>28</integer></dict>
			<key>NS.keys</key>
			<array>
				<dict><key>CF$UID</key><integer>2</integer></dict>
				<dict><key>CF$UID</key><integer>3</integer></dict>
				<dict><key>CF$UID</key><integer>4</integer></dict>
				<dict><key>CF$UID</key><integer>5</integer></dict>
				<dict><key>CF$UID</key><integer>6</integer></dict>
				<dict><key>CF$UID</key><integer>7</integer></dict>
				<dict><key>CF$UID</key><integer>8</integer></dict>
				<dict><key>CF$UID</key><integer>9</integer></dict>
				<dict><key>CF$UID</key><integer>10</integer></dict>
				<dict><key>CF$UID</key><integer>11</integer></dict>
				<dict><key>CF$UID</key><integer>33</integer></dict>
			</array>
			<key>NS.objects</key>
			<array>
				<dict><key>CF$UID</key><integer>12</integer></dict>
				<dict><key>CF$UID</key><integer>13</integer></dict>
				<dict><key>CF$UID</key><integer>14</integer></dict>
				<dict><key>CF$UID</key><integer>15</integer></dict>
				<dict><key>CF$UID</key><integer>16</integer></dict>
				<dict><key>CF$UID</key><integer>17</integer></dict>
				<dict><key>CF$UID</key><integer>19</integer></dict>
				<dict><key>CF$UID</key><integer>20</integer></dict>
				<dict><key>CF$UID</key><integer>29</integer></dict>
				<dict><key>CF$UID</key><integer>31</integer></dict>
				<dict><key>CF$UID</key><integer>21</integer></dict>
			</array>
		</dict>
		<string>name</string>
		<string>count</string>
		<string>ratio</string>
		<string>enabled</string>
		<string>hidden</string>
		<string>created</string>
		<string>blob</string>
		<string>tags</string>
		<string>buffer</string>
		<string>none</string>
		<string>Café ☕ 日本 — Ærø</string>
		<integer>42</integer>
		<real>0.25</real>
		<true/>
		<false/>
		<dict>
			<key>$class</key><dict><key>CF$UID</key><integer>18</integer></dict>
			<key>NS.time</key><real>700000000.5</real>
		</dict>
		<dict>
			<key>$classes</key><array><string>NSDate</string><string>NSObject</string></array>
			<key>$classname</key><string>NSDate</string>
		</dict>
		<data>3q2+7w==</data>
		<dict>
			<key>$class</key><dict><key>CF$UID</key><integer>27</integer></dict>
			<key>NS.objects</key>
			<array>
				<dict><key>CF$UID</key><integer>21</integer></dict>
				<dict><key>CF$UID</key><integer>22</integer></dict>
				<dict><key>CF$UID</key><integer>24</integer></dict>
			</array>
		</dict>
		<string>alpha</string>
		<dict>
			<key>$class</key><dict><key>CF$UID</key><integer>23</integer></dict>
			<key>NS.string</key><string>beta</string>
		</dict>
		<dict>
			<key>$classes</key>
			<array><string>NSMutableString</string><string>NSString</string><string>NSObject</string></array>
			<key>$classname</key><string>NSMutableString</string>
		</dict>
		<dict>
			<key>$class</key><dict><key>CF$UID</key><integer>28</integer></dict>
			<key>NS.keys</key><array><dict><key>CF$UID</key><integer>25</integer></dict></array>
			<key>NS.objects</key><array><dict><key>CF$UID</key><integer>26</integer></dict></array>
		</dict>
		<string>depth</string>
		<integer>-2</integer>
		<dict>
			<key>$classes</key>
			<array><string>NSMutableArray</string><string>NSArray</string><string>NSObject</string></array>
			<key>$classname</key><string>NSMutableArray</string>
		</dict>
		<dict>
			<key>$classes</key>
			<array><string>NSMutableDictionary</string><string>NSDictionary</string><string>NSObject</string></array>
			<key>$classname</key><string>NSMutableDictionary</string>
		</dict>
		<dict>
			<key>$class</key><dict><key>CF$UID</key><integer>30</integer></dict>
			<key>NS.bytes</key><data>AAEC</data>
		</dict>
		<dict>
			<key>$classes</key>
			<array><string>NSMutableData</string><string>NSData</string><string>NSObject</string></array>
			<key>$classname</key><string>NSMutableData</string>
		</dict>
		<dict>
			<key>$class</key><dict><key>CF$UID</key><integer>32</integer></dict>
		</dict>
		<dict>
			<key>$classes</key><array><string>NSNull</string><string>NSObject</string></array>
			<key>$classname</key><string>NSNull</string>
		</dict>
		<string>first tag</string>
	</array>
	<key>$top</key>
	<dict>
		<key>root</key><dict><key>CF$UID</key><integer>1</integer></dict>
	</dict>
	<key>$version</key><integer>100000</integer>
</dict>
</plist>
)";

QVariantMap platformArchiveValue() {
    return {
        {QStringLiteral("name"), QStringLiteral("Café ☕ 日本 — Ærø")},
        {QStringLiteral("count"), qint64(42)},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("enabled"), true},
        {QStringLiteral("hidden"), false},
        {QStringLiteral("created"), utc("2023-03-08T20:26:40.500Z")},
        {QStringLiteral("blob"), QByteArray::fromHex("deadbeef")},
        {QStringLiteral("tags"), QVariantList{QStringLiteral("alpha"), QStringLiteral("beta"),
                                              QVariantMap{{QStringLiteral("depth"), qint64(-2)}}}},
        {QStringLiteral("buffer"), QByteArray::fromHex("000102")},
        {QStringLiteral("first tag"), QStringLiteral("alpha")},
    };
}

// The same archive in binary form, converted by Python's plistlib (an independent writer).
QByteArray platformArchiveBinary() {
    const char* script = R"(
import sys, plistlib
def uids(v):
    if isinstance(v, dict):
        if list(v.keys()) == ['CF$UID']:
            return plistlib.UID(v['CF$UID'])
        return {k: uids(x) for k, x in v.items()}
    if isinstance(v, list):
        return [uids(x) for x in v]
    return v
sys.stdout.buffer.write(plistlib.dumps(uids(plistlib.loads(sys.stdin.buffer.read())), fmt=plistlib.FMT_BINARY))
)";
    const auto run = test::python(QString::fromUtf8(script), QByteArray(kPlatformArchive));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out;
}

QVariantMap classObject(const QString& name) {
    return {{QStringLiteral("$classname"), name},
            {QStringLiteral("$classes"), QStringList{name, QStringLiteral("NSObject")}}};
}

// A hand-built archive around the given objects (object 0 is added as "$null").
QByteArray archiveOf(const QVariantList& objects, const QVariant& root = uid(1)) {
    const QVariantMap archive{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), 100000},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), root}}},
        {QStringLiteral("$objects"), QVariantList{QStringLiteral("$null")} + objects},
    };
    return plist::write(archive, plist::Format::Binary);
}

QVariantMap arrayObject(const QVariantList& refs, quint64 classRef) {
    return {{QStringLiteral("NS.objects"), refs}, {QStringLiteral("$class"), uid(classRef)}};
}

QVariantMap everyKind() {
    return {
        {QStringLiteral("string"), QStringLiteral("Grüße 😀")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("int"), qint64(-123456789012)},
        {QStringLiteral("real"), 3.25},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("data"), QByteArray("\x00\xff\x10", 3)},
        {QStringLiteral("date"), utc("2021-07-01T10:20:30.456Z")},
        {QStringLiteral("list"),
         QVariantList{qint64(1), QStringLiteral("Grüße 😀"), QVariantList{}, QVariantMap{}}},
        {QStringLiteral("map"),
         QVariantMap{{QStringLiteral("inner"), QVariantMap{{QStringLiteral("x"), 0.5}}}}},
    };
}

} // namespace

TEST(KeyedArchive, EveryKindRoundTrips) {
    const QVariantMap in = everyKind();
    auto out = archive::decode(archive::encode(in));
    ASSERT_TRUE(out.ok()) << out.error().toString().toStdString();
    EXPECT_EQ(*out, QVariant(in));

    // Roots of every kind, under another root key.
    const QVariantList roots{QStringLiteral("text"),
                             qint64(7),
                             true,
                             1.5,
                             QByteArray("b"),
                             utc("1999-01-01T00:00:00Z"),
                             QVariantList{qint64(1)},
                             QVariantMap{}};
    for (const QVariant& root : roots) {
        SCOPED_TRACE(root.typeName());
        auto r = archive::decode(archive::encode(root, QStringLiteral("storedObject")),
                                 QStringLiteral("storedObject"));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r->typeId(), root.typeId());
        EXPECT_EQ(*r, root);
    }
}

TEST(KeyedArchive, ObjectsOfExtraClassesRoundTripAsMaps) {
    const QVariantMap shortcut{{QStringLiteral("$class"), QStringLiteral("SVShortcut")},
                               {QStringLiteral("KeyCode"), qint64(21)},
                               {QStringLiteral("ModifierFlags"), qint64(1179648)},
                               {QStringLiteral("Label"), QStringLiteral("⌘4")}};
    const QByteArray bytes = archive::encode(shortcut);
    auto refused = archive::decode(bytes);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, archive::ClassNotAllowed);

    archive::DecodeLimits limits;
    limits.extraClasses = {QStringLiteral("SVShortcut")};
    auto out = archive::decode(bytes, QStringLiteral("root"), limits);
    ASSERT_TRUE(out.ok()) << out.error().toString().toStdString();
    EXPECT_EQ(*out, QVariant(shortcut));
}

TEST(KeyedArchive, DecodesTheOriginalArchiversLayout) {
    auto xml = archive::decode(QByteArray(kPlatformArchive));
    ASSERT_TRUE(xml.ok()) << xml.error().toString().toStdString();
    EXPECT_EQ(*xml, QVariant(platformArchiveValue()));

    const QByteArray binary = platformArchiveBinary();
    ASSERT_TRUE(binary.startsWith("bplist00"));
    auto bin = archive::decode(binary);
    ASSERT_TRUE(bin.ok()) << bin.error().toString().toStdString();
    EXPECT_EQ(*bin, QVariant(platformArchiveValue()));
}

TEST(KeyedArchive, PythonReadsOurLayout) {
    // Python checks the frame and unarchives the objects by hand, printing the value as JSON.
    const char* script = R"(
import sys, plistlib, json, datetime
a = plistlib.loads(sys.stdin.buffer.read())
assert a['$archiver'] == 'NSKeyedArchiver' and a['$version'] == 100000
assert set(a) == {'$archiver', '$version', '$top', '$objects'}
objs = a['$objects']
assert objs[0] == '$null'
root = a['$top']['root']
assert isinstance(root, plistlib.UID)
classes = [o for o in objs if isinstance(o, dict) and '$classname' in o]
names = [c['$classname'] for c in classes]
assert len(names) == len(set(names)), names  # each class described once
def get(ref):
    o = objs[ref.data]
    if not isinstance(o, dict):
        return o.hex() if isinstance(o, bytes) else o
    cls = objs[o['$class'].data]
    assert cls['$classes'][-1] == 'NSObject'
    name = cls['$classname']
    if name == 'NSDictionary':
        return {get(k): get(v) for k, v in zip(o['NS.keys'], o['NS.objects'])}
    if name == 'NSArray':
        return [get(v) for v in o['NS.objects']]
    if name == 'NSDate':
        return (datetime.datetime(2001, 1, 1) + datetime.timedelta(seconds=o['NS.time'])).isoformat(timespec='milliseconds')
    raise Exception(name)
print(json.dumps(get(root), sort_keys=True, ensure_ascii=False))
)";
    const auto run = test::python(QString::fromUtf8(script), archive::encode(everyKind()));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(json.value(QStringLiteral("string")).toString(), QStringLiteral("Grüße 😀"));
    EXPECT_EQ(json.value(QStringLiteral("int")).toDouble(), -123456789012.0);
    EXPECT_EQ(json.value(QStringLiteral("real")).toDouble(), 3.25);
    EXPECT_EQ(json.value(QStringLiteral("yes")).toBool(), true);
    EXPECT_EQ(json.value(QStringLiteral("data")).toString(), QStringLiteral("00ff10"));
    EXPECT_EQ(json.value(QStringLiteral("date")).toString(),
              QStringLiteral("2021-07-01T10:20:30.456"));
    EXPECT_EQ(
        QJsonDocument(json.value(QStringLiteral("list")).toArray()).toJson(QJsonDocument::Compact),
        QByteArray(R"([1,"Grüße 😀",[],{}])"));
    EXPECT_EQ(json.value(QStringLiteral("map"))
                  .toObject()
                  .value(QStringLiteral("inner"))
                  .toObject()
                  .value(QStringLiteral("x"))
                  .toDouble(),
              0.5);
}

TEST(KeyedArchive, TruncatedArchivesAreErrors) {
    const QByteArray whole = archive::encode(everyKind());
    for (qsizetype n = 0; n < whole.size(); ++n) {
        auto out = archive::decode(whole.left(n));
        ASSERT_FALSE(out.ok()) << n;
        EXPECT_FALSE(out.error().message.isEmpty());
    }
}

TEST(KeyedArchive, HostileArchivesAreErrors) {
    const QVariantMap arrayClass = classObject(QStringLiteral("NSArray"));
    const QVariantMap dictClass = classObject(QStringLiteral("NSDictionary"));
    struct Case {
        const char* name;
        QByteArray bytes;
        int code;
        archive::DecodeLimits limits = {};
    };
    QVariantList deep;
    for (int i = 1; i <= 70; ++i)
        deep << arrayObject({uid(i + 1)}, 72);
    deep << qint64(1) << arrayClass;

    // Each array holds its successor twice: 40 objects stand for 2^40 values.
    QVariantList laughs;
    for (int i = 1; i <= 40; ++i)
        laughs << arrayObject({uid(i + 1), uid(i + 1)}, 42);
    laughs << qint64(1) << arrayClass;

    QVariantList many;
    for (int i = 0; i < 50; ++i)
        many << qint64(i);
    archive::DecodeLimits few;
    few.maxObjects = 20;

    const QVariantMap nanDate{{QStringLiteral("NS.time"), std::nan("")},
                              {QStringLiteral("$class"), uid(2)}};

    const QList<Case> cases{
        {"root out of range", archiveOf({qint64(1)}, uid(9)), archive::Damaged},
        {"element out of range", archiveOf({arrayObject({uid(40)}, 2), arrayClass}),
         archive::Damaged},
        {"class out of range", archiveOf({arrayObject({}, 50)}), archive::Damaged},
        {"class is not a description", archiveOf({arrayObject({}, 2), QStringLiteral("x")}),
         archive::Damaged},
        {"self cycle", archiveOf({arrayObject({uid(1)}, 2), arrayClass}), archive::Damaged},
        {"cycle through a dictionary",
         archiveOf({arrayObject({uid(3)}, 2), arrayClass,
                    QVariantMap{{QStringLiteral("NS.keys"), QVariantList{uid(4)}},
                                {QStringLiteral("NS.objects"), QVariantList{uid(1)}},
                                {QStringLiteral("$class"), uid(5)}},
                    QStringLiteral("k"), dictClass}),
         archive::Damaged},
        {"deep nesting", archiveOf(deep), archive::TooDeep},
        {"shared references multiplying", archiveOf(laughs), archive::TooLarge},
        {"too many objects", archiveOf(many), archive::TooLarge, few},
        {"disallowed class",
         archiveOf({QVariantMap{{QStringLiteral("$class"), uid(2)}},
                    classObject(QStringLiteral("NSURL"))}),
         archive::ClassNotAllowed},
        {"key not a string",
         archiveOf({QVariantMap{{QStringLiteral("NS.keys"), QVariantList{uid(3)}},
                                {QStringLiteral("NS.objects"), QVariantList{uid(3)}},
                                {QStringLiteral("$class"), uid(2)}},
                    dictClass, qint64(5)}),
         archive::Damaged},
        // Would come back from an encoding as an object of class "x" (found by fuzzing).
        {"dictionary holding the class key as text",
         archiveOf({QVariantMap{{QStringLiteral("NS.keys"), QVariantList{uid(3)}},
                                {QStringLiteral("NS.objects"), QVariantList{uid(4)}},
                                {QStringLiteral("$class"), uid(2)}},
                    dictClass, QStringLiteral("$class"), QStringLiteral("x")}),
         archive::Damaged},
        {"keys and values differ",
         archiveOf({QVariantMap{{QStringLiteral("NS.keys"), QVariantList{uid(3)}},
                                {QStringLiteral("NS.objects"), QVariantList{}},
                                {QStringLiteral("$class"), uid(2)}},
                    dictClass, QStringLiteral("k")}),
         archive::Damaged},
        {"elements not references",
         archiveOf({QVariantMap{{QStringLiteral("NS.objects"), QVariantList{qint64(3)}},
                                {QStringLiteral("$class"), uid(2)}},
                    arrayClass}),
         archive::Damaged},
        {"date without a time", archiveOf({nanDate, classObject(QStringLiteral("NSDate"))}),
         archive::Damaged},
        {"object without a class", archiveOf({QVariantMap{{QStringLiteral("a"), 1}}}),
         archive::Damaged},
        {"no root", archiveOf({qint64(1)}, QStringLiteral("not a reference")), archive::NoRoot},
        {"not an archive",
         plist::write(QVariantMap{{QStringLiteral("a"), 1}}, plist::Format::Binary),
         archive::NotAnArchive},
        {"garbage", QByteArray("\x01\x02garbage"), archive::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = archive::decode(c.bytes, QStringLiteral("root"), c.limits);
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error().code, c.code) << out.error().toString().toStdString();
        EXPECT_FALSE(out.error().message.isEmpty());
    }
}

TEST(KeyedArchive, SharedObjectsAndNullsDecode) {
    // A string shared by two arrays, a null element and an NSNull element.
    const QByteArray bytes = archiveOf({
        arrayObject({uid(3), uid(3), uid(0), uid(4)}, 2),
        classObject(QStringLiteral("NSArray")),
        QStringLiteral("same"),
        QVariantMap{{QStringLiteral("$class"), uid(5)}},
        classObject(QStringLiteral("NSNull")),
    });
    auto out = archive::decode(bytes);
    ASSERT_TRUE(out.ok()) << out.error().toString().toStdString();
    EXPECT_EQ(*out, QVariant(QVariantList{QStringLiteral("same"), QStringLiteral("same")}));
}
