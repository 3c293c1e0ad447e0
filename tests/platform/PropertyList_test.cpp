#include "PythonRun.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSize>
#include <gtest/gtest.h>
#include <limits>

using namespace sv;

namespace {

QDateTime utc(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC();
}

QVariantMap sample() {
    return {
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("int"), qint64(-5)},
        {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("huge"), std::numeric_limits<quint64>::max()},
        {QStringLiteral("real"), 0.1},
        {QStringLiteral("text"), QStringLiteral("Grüße <&> \"' 😀 \t\n")},
        {QStringLiteral("empty text"), QString()},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("date"), utc("2023-03-08T20:26:40Z")},
        {QStringLiteral("epoch"), utc("1970-01-01T00:00:00Z")},
        {QStringLiteral("future"), utc("4001-01-01T00:00:00Z")},
        {QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), QVariantList{3.5}}},
        {QStringLiteral("dict"),
         QVariantMap{
             {QStringLiteral("nested"), QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}}}},
        {QStringLiteral("empty dict"), QVariantMap()},
        {QStringLiteral("empty list"), QVariantList()},
    };
}

// Checks a list in either format with Python's own reader.
const char* kPythonCheck = R"(
import sys, plistlib, datetime
d = plistlib.loads(sys.stdin.buffer.read())
assert d['yes'] is True and d['no'] is False
assert d['int'] == -5 and d['max'] == 2**63 - 1 and d['min'] == -2**63 and d['huge'] == 2**64 - 1
assert d['real'] == 0.1
assert d['text'] == 'Grüße <&> "\' 😀 \t\n' and d['empty text'] == ''
assert d['data'] == b'\x00\x01\xff'
assert d['date'] == datetime.datetime(2023, 3, 8, 20, 26, 40)
assert d['epoch'] == datetime.datetime(1970, 1, 1)
assert d['future'] == datetime.datetime(4001, 1, 1)
assert d['list'] == [1, 'two', [3.5]]
assert d['dict'] == {'nested': {'k': 'v'}}
assert d['empty dict'] == {} and d['empty list'] == []
print('ok')
)";

// A binary list assembled object by object, for damaged and hostile layouts.
QByteArray bigEndian(quint64 value, int width) {
    QByteArray out(width, '\0');
    for (int i = width - 1; i >= 0; --i, value >>= 8)
        out[i] = char(value & 0xff);
    return out;
}

QByteArray arrayObject(const QList<quint64>& refs, int refSize) {
    QByteArray out(1, char(0xA0 | refs.size()));
    for (quint64 r : refs)
        out += bigEndian(r, refSize);
    return out;
}

struct RawPlist {
    QList<QByteArray> objects;
    int refSize = 1;
    int offsetSize = 4;
    quint64 top = 0;
    qint64 countOverride = -1;

    QByteArray build() const {
        QByteArray out("bplist00");
        QList<quint64> offsets;
        for (const QByteArray& o : objects) {
            offsets << quint64(out.size());
            out += o;
        }
        const quint64 table = quint64(out.size());
        for (quint64 o : offsets)
            out += bigEndian(o, offsetSize);
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(refSize);
        out += bigEndian(countOverride >= 0 ? quint64(countOverride) : quint64(objects.size()), 8);
        out += bigEndian(top, 8);
        out += bigEndian(table, 8);
        return out;
    }
};

// Runs a script that writes a list in the format named by its argument, and reads the list.
Result<QVariant> readWhatPythonWrites(const char* script, const QString& format) {
    const auto run = test::python(QString::fromUtf8(script), {}, {format});
    if (run.exitCode != 0)
        return makeError(QStringLiteral("test"), 1, QString::fromUtf8(run.err));
    return plist::read(run.out);
}

const QByteArray kTrue(1, char(0x09));
const QByteArray kInt(QByteArray::fromHex("1005"));

} // namespace

TEST(PropertyList, EveryKindRoundTripsInBothFormats) {
    const QVariantMap in = sample();
    for (auto format : {plist::Format::Binary, plist::Format::Xml}) {
        SCOPED_TRACE(format == plist::Format::Binary ? "binary" : "xml");
        auto out = plist::read(plist::write(in, format));
        ASSERT_TRUE(out.ok()) << out.error().toString().toStdString();
        const QVariantMap m = out->toMap();
        ASSERT_EQ(m.keys(), in.keys());
        for (auto it = in.constBegin(); it != in.constEnd(); ++it) {
            EXPECT_EQ(m.value(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
            EXPECT_EQ(m.value(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(m.value(QStringLiteral("huge")).typeId(), QMetaType::ULongLong);
        EXPECT_EQ(m.value(QStringLiteral("min")).toLongLong(), std::numeric_limits<qint64>::min());
        // Carriage returns and control characters come back as they were.
        const QString controls = QStringLiteral("a\rb\x01c\r\nd");
        auto text = plist::read(plist::write(QVariantList{controls}, format));
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(text->toList().value(0).toString(), controls);
    }
}

// Counts, lengths, integers, references and offsets on both sides of each width the binary form
// switches at, checked by Python's reader and by ours.
TEST(PropertyList, BinaryListsAcrossEveryWidthReadBackInPython) {
    QVariantMap in;
    for (const int n : {14, 15, 16, 255, 256, 70000}) {
        QVariantList numbers;
        for (int i = 0; i < n; ++i)
            numbers.append(qint64(i));
        in.insert(QStringLiteral("list%1").arg(n), numbers);
        in.insert(QStringLiteral("ascii%1").arg(n), QString(n, QLatin1Char('a')));
        in.insert(QStringLiteral("wide%1").arg(n), QString(n, QChar(0x00E9)));
        in.insert(QStringLiteral("data%1").arg(n), QByteArray(n, '\x07'));
    }
    const QList<qint64> integers{
        -1, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, std::numeric_limits<qint64>::min()};
    QVariantList ints, uids;
    for (const qint64 i : integers) {
        ints.append(i);
        if (i >= 0)
            uids.append(plist::makeUid(quint64(i)));
    }
    ints.append(std::numeric_limits<quint64>::max());
    in.insert(QStringLiteral("ints"), ints);
    in.insert(QStringLiteral("uids"), uids);
    in.insert(QStringLiteral("emoji"), QStringLiteral("😀 and text"));
    const char* check = R"(
import sys, plistlib
d = plistlib.loads(sys.stdin.buffer.read())
for n in (14, 15, 16, 255, 256, 70000):
    assert d['list%d' % n] == list(range(n)), n
    assert d['ascii%d' % n] == 'a' * n and d['wide%d' % n] == '\u00e9' * n, n
    assert d['data%d' % n] == b'\x07' * n, n
ints = [-1, 255, 256, 65535, 65536, 2**32 - 1, 2**32, -2**63]
assert d['ints'] == ints + [2**64 - 1], d['ints']
assert [u.data for u in d['uids']] == [i for i in ints if i >= 0], d['uids']
assert d['emoji'] == '\U0001F600 and text'
print('ok')
)";
    const QByteArray bytes = plist::write(in, plist::Format::Binary);
    const auto run = test::python(QString::fromUtf8(check), bytes);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), "ok");
    auto back = plist::read(bytes);
    ASSERT_TRUE(back.ok()) << back.error().toString().toStdString();
    EXPECT_EQ(*back, plist::normalized(in));
}

TEST(PropertyList, BinaryDatesKeepMillisecondsXmlDatesWholeSeconds) {
    struct Case {
        QDateTime date;
        bool keepsMilliseconds; // in binary: within 2^31 seconds of 2001
    };
    const QList<Case> cases{
        {utc("2023-03-08T20:26:40.123Z"), true},  {utc("2000-12-31T23:59:50.500Z"), true},
        {utc("1960-02-29T01:02:03.004Z"), true},  {utc("1901-06-01T12:00:00.250Z"), false},
        {utc("2100-01-01T00:00:00.999Z"), false}, {utc("0800-01-01T00:00:00Z"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODateWithMs).toStdString());
        const qint64 ms = c.date.toMSecsSinceEpoch();
        const QDateTime whole =
            QDateTime::fromMSecsSinceEpoch(ms - (((ms % 1000) + 1000) % 1000), Qt::UTC);
        auto binary = plist::read(plist::write(QVariantList{c.date}, plist::Format::Binary));
        ASSERT_TRUE(binary.ok());
        EXPECT_EQ(binary->toList().value(0).toDateTime(), c.keepsMilliseconds ? c.date : whole);
        EXPECT_EQ(binary->toList().value(0).toDateTime().timeSpec(), Qt::UTC);
        auto xml = plist::read(plist::write(QVariantList{c.date}, plist::Format::Xml));
        ASSERT_TRUE(xml.ok());
        EXPECT_EQ(xml->toList().value(0).toDateTime(), whole);
    }
}

TEST(PropertyList, PythonReadsWhatWeWrite) {
    for (auto format : {plist::Format::Binary, plist::Format::Xml}) {
        const auto run =
            test::python(QString::fromUtf8(kPythonCheck), plist::write(sample(), format));
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.trimmed(), "ok");
    }
}

TEST(PropertyList, ReadsWhatPythonWrites) {
    const char* script = R"(
import sys, plistlib, datetime
d = {'int': -7, 'huge': 2**64 - 1, 'real': -2.5, 'yes': True, 'text': 'Zürich ☃',
     'data': bytes(range(256)), 'when': datetime.datetime(2019, 5, 4, 3, 2, 1, 250000),
     'far': datetime.datetime(3000, 1, 1), 'list': [{'a': []}], 'ref': plistlib.UID(7)}
fmt = plistlib.FMT_BINARY if sys.argv[1] == 'binary' else plistlib.FMT_XML
if fmt == plistlib.FMT_XML:
    del d['ref']
sys.stdout.buffer.write(plistlib.dumps(d, fmt=fmt))
)";
    for (const QString& format : {QStringLiteral("binary"), QStringLiteral("xml")}) {
        SCOPED_TRACE(format.toStdString());
        auto read = readWhatPythonWrites(script, format);
        ASSERT_TRUE(read.ok()) << read.error().toString().toStdString();
        const QVariantMap m = read->toMap();
        EXPECT_EQ(m.value(QStringLiteral("int")), QVariant(qint64(-7)));
        EXPECT_EQ(m.value(QStringLiteral("huge")), QVariant(std::numeric_limits<quint64>::max()));
        EXPECT_EQ(m.value(QStringLiteral("real")), QVariant(-2.5));
        EXPECT_EQ(m.value(QStringLiteral("yes")), QVariant(true));
        EXPECT_EQ(m.value(QStringLiteral("text")), QVariant(QStringLiteral("Zürich ☃")));
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        EXPECT_EQ(m.value(QStringLiteral("data")).toByteArray(), all);
        const QDateTime when = m.value(QStringLiteral("when")).toDateTime();
        EXPECT_EQ(when, utc(format == QLatin1String("binary") ? "2019-05-04T03:02:01.250Z"
                                                              : "2019-05-04T03:02:01Z"));
        EXPECT_EQ(m.value(QStringLiteral("far")).toDateTime(), utc("3000-01-01T00:00:00Z"));
        EXPECT_EQ(m.value(QStringLiteral("list")),
                  QVariant(QVariantList{QVariantMap{{QStringLiteral("a"), QVariantList()}}}));
        if (format == QLatin1String("binary")) {
            ASSERT_TRUE(plist::isUid(m.value(QStringLiteral("ref"))));
            EXPECT_EQ(plist::uidValue(m.value(QStringLiteral("ref"))), 7u);
        }
    }
}

TEST(PropertyList, LongListsFromPythonReadWholeAndInOrder) {
    const char* script = R"(
import sys, plistlib
d = {'flat': list(range(30000)), 'nested': [[i, str(i)] for i in range(3000)]}
fmt = plistlib.FMT_BINARY if sys.argv[1] == 'binary' else plistlib.FMT_XML
sys.stdout.buffer.write(plistlib.dumps(d, fmt=fmt))
)";
    for (const QString& format : {QStringLiteral("binary"), QStringLiteral("xml")}) {
        SCOPED_TRACE(format.toStdString());
        auto read = readWhatPythonWrites(script, format);
        ASSERT_TRUE(read.ok()) << read.error().toString().toStdString();
        const QVariantList flat = read->toMap().value(QStringLiteral("flat")).toList();
        ASSERT_EQ(flat.size(), 30000);
        for (qsizetype i = 0; i < flat.size(); ++i)
            ASSERT_EQ(flat[i], QVariant(qint64(i))) << i;
        const QVariantList nested = read->toMap().value(QStringLiteral("nested")).toList();
        ASSERT_EQ(nested.size(), 3000);
        for (qsizetype i = 0; i < nested.size(); ++i)
            ASSERT_EQ(nested[i], QVariant(QVariantList{qint64(i), QString::number(i)})) << i;
    }
}

TEST(PropertyList, UidsRoundTripAndReadFromTheirXmlForm) {
    const QVariantList in{plist::makeUid(0), plist::makeUid(300), plist::makeUid(70000)};
    for (auto format : {plist::Format::Binary, plist::Format::Xml}) {
        auto out = plist::read(plist::write(in, format));
        ASSERT_TRUE(out.ok());
        EXPECT_EQ(out->toList(), in);
    }
    auto xml = plist::read(QByteArrayLiteral(
        "<plist version=\"1.0\"><dict><key>CF$UID</key><integer>12</integer></dict></plist>"));
    ASSERT_TRUE(xml.ok());
    EXPECT_EQ(plist::uidValue(*xml), 12u);
}

TEST(PropertyList, UnsupportedValuesAreLeftOut) {
    const QVariantMap in{{QStringLiteral("keep"), 1},
                         {QStringLiteral("invalid"), QVariant()},
                         {QStringLiteral("size"), QVariant::fromValue(QSize(1, 2))},
                         {QStringLiteral("list"), QVariantList{QVariant(), 2, QStringList{"s"}}}};
    auto out = plist::read(plist::write(in, plist::Format::Xml));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(*out,
              QVariant(QVariantMap{{QStringLiteral("keep"), qint64(1)},
                                   {QStringLiteral("list"),
                                    QVariantList{qint64(2), QVariantList{QStringLiteral("s")}}}}));
    EXPECT_EQ(plist::normalized(in), *out);
    // A root of an unsupported kind is written as an empty dictionary.
    auto root = plist::read(plist::write(QVariant::fromValue(QSize(1, 2)), plist::Format::Binary));
    ASSERT_TRUE(root.ok());
    EXPECT_EQ(*root, QVariant(QVariantMap()));
}

TEST(PropertyList, DamagedInputIsAnError) {
    const QList<QByteArray> inputs{
        QByteArray(),
        QByteArray("garbage"),
        QByteArray("bplist00"),
        QByteArray("bplist00") + QByteArray(40, '\xff'),
        QByteArray("<plist><array><string>unterminated"),
        QByteArray("<plist><dict><key>a"),
        QByteArray("<?xml version=\"1.0\"?><plist><string>a&#0;b</string></plist>"),
    };
    for (const QByteArray& input : inputs) {
        SCOPED_TRACE(input.toStdString());
        auto out = plist::read(input);
        EXPECT_FALSE(out.ok());
        if (!out.ok()) {
            EXPECT_FALSE(out.error().message.isEmpty());
        }
    }
}

TEST(PropertyList, TruncatedAndFlippedListsNeverCrash) {
    for (auto format : {plist::Format::Binary, plist::Format::Xml}) {
        const QByteArray whole = plist::write(sample(), format);
        int errors = 0;
        for (qsizetype n = 0; n < whole.size(); ++n)
            errors += plist::read(whole.left(n)).ok() ? 0 : 1;
        // A binary list without its trailer never reads; an XML prefix cut at the right place
        // may still parse, so only the binary count is exact.
        if (format == plist::Format::Binary) {
            EXPECT_EQ(errors, whole.size());
        }
        QRandomGenerator random(1234);
        for (int round = 0; round < 2000; ++round) {
            QByteArray damaged = whole;
            for (int flips = 0; flips < 3; ++flips)
                damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
            (void)plist::read(damaged);
        }
    }
}

TEST(PropertyList, RawBinaryBuilderMakesAReadableList) {
    RawPlist raw;
    raw.objects = {arrayObject({1, 2}, 1), kTrue, kInt};
    auto out = plist::read(raw.build());
    ASSERT_TRUE(out.ok()) << out.error().toString().toStdString();
    EXPECT_EQ(*out, QVariant(QVariantList{true, qint64(5)}));
}

TEST(PropertyList, HostileBinaryListsAreRejected) {
    struct Case {
        const char* name;
        RawPlist raw;
        int code;
    };
    RawPlist deep;
    deep.refSize = 4;
    const int depth = 100000;
    for (int i = 0; i < depth - 1; ++i)
        deep.objects << arrayObject({quint64(i + 1)}, 4);
    deep.objects << kTrue;

    RawPlist cycle;
    cycle.objects = {arrayObject({1}, 1), arrayObject({0}, 1)};

    RawPlist outOfRange;
    outOfRange.objects = {arrayObject({9}, 1)};

    // Each array holds its successor twice: 60 objects expand to 2^60 values.
    RawPlist laughs;
    for (int i = 0; i < 59; ++i)
        laughs.objects << arrayObject({quint64(i + 1), quint64(i + 1)}, 1);
    laughs.objects << kTrue;

    RawPlist hugeData;
    hugeData.objects = {QByteArray::fromHex("4F13") + bigEndian(quint64(1) << 62, 8)};

    RawPlist hugeArray;
    hugeArray.objects = {QByteArray::fromHex("AF13") + bigEndian(quint64(1) << 61, 8)};

    RawPlist keyNotString;
    keyNotString.objects = {QByteArray::fromHex("D10101"), kInt};

    RawPlist badCount;
    badCount.objects = {kTrue};
    badCount.countOverride = qint64(1) << 60;

    RawPlist badTop;
    badTop.objects = {kTrue};
    badTop.top = 5;

    RawPlist badMarker;
    badMarker.objects = {QByteArray::fromHex("F0")};

    const QList<Case> cases{
        {"deep", deep, plist::TooDeep},
        {"cycle", cycle, plist::Damaged},
        {"out of range", outOfRange, plist::Damaged},
        {"laughs", laughs, plist::TooLarge},
        {"huge data", hugeData, plist::Damaged},
        {"huge array", hugeArray, plist::Damaged},
        {"key not string", keyNotString, plist::Damaged},
        {"bad count", badCount, plist::Damaged},
        {"bad top", badTop, plist::Damaged},
        {"bad marker", badMarker, plist::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto out = plist::read(c.raw.build());
        ASSERT_FALSE(out.ok());
        EXPECT_EQ(out.error().code, c.code);
    }
}

TEST(PropertyList, DeeplyNestedXmlIsRejected) {
    const int depth = 50000;
    QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    xml += "</plist>";
    auto out = plist::read(xml);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().code, plist::TooDeep);

    // Nesting within the limit reads.
    QByteArray fine = "<plist version=\"1.0\">";
    for (int i = 0; i < 100; ++i)
        fine += "<array>";
    for (int i = 0; i < 100; ++i)
        fine += "</array>";
    fine += "</plist>";
    EXPECT_TRUE(plist::read(fine).ok());
}
