// Automatic redaction without a display: the stored options and rules with their unreadable
// forms, pattern validity, the Luhn rule, the merge against its naive form on random boxes, the
// detector over a fake recognizer (padding, clipping, drops, merges, order, the early exit and
// the time limits), the rule sheet's preview and which found places are already covered.
#include "TestEnvironment.h"
#include "annotation/model/SettingsKeys.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "annotation/model/redaction/RedactionCoverage.h"
#include "annotation/model/redaction/SensitiveTextDetector.h"
#include "platform/UserDefaults.h"

#include <QRandomGenerator>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace sv;
using namespace sv::autoredact;
namespace K = sv::SettingsKeys;

namespace {

QString storePath(const char* name) {
    return test::home() + QStringLiteral("/") + QLatin1String(name) + QStringLiteral(".plist");
}

// A recognizer that hands back fixed lines and counts its runs.
class CountingRecognizer : public TextRecognizer {
public:
    explicit CountingRecognizer(QList<RecognizedLine> lines)
        : m_lines(std::move(lines)) {}
    Result<QList<RecognizedLine>> recognize(const QImage& image, const CancelToken&) override {
        ++runs;
        QList<RecognizedLine> lines = m_lines;
        for (RecognizedLine& l : lines)
            l.imageSize = image.size();
        return lines;
    }
    int runs = 0;

private:
    QList<RecognizedLine> m_lines;
};

// A line whose characters are `advance` pixels wide from x, in a band from y of height h.
RecognizedLine line(const QString& text, double x, double y, double advance = 10, double h = 16) {
    RecognizedLine l;
    l.text = text;
    for (int i = 0; i < text.size(); ++i)
        l.positionBoxes << (text.at(i) == u' ' ? QRectF() : QRectF(x + i * advance, y, advance, h));
    return l;
}

const QImage& canvas() {
    static const QImage image = [] {
        QImage i(800, 600, QImage::Format_RGB32);
        i.fill(Qt::white);
        return i;
    }();
    return image;
}

AutoRedactMatchOptions onlyCategory(bool AutoRedactMatchOptions::*field) {
    AutoRedactMatchOptions o{false, false, false, false, false, false};
    o.*field = true;
    return o;
}

SensitiveTextResult detect(QList<RecognizedLine> lines, const AutoRedactMatchOptions& options = {},
                           const QList<AutoRedactCustomRule>& rules = {}) {
    CountingRecognizer recognizer(std::move(lines));
    Result<SensitiveTextResult> r =
        detectSensitiveRects(canvas(), QSizeF(800, 600), options, rules, recognizer);
    EXPECT_TRUE(r.ok());
    return r ? *r : SensitiveTextResult{};
}

QStringList ids(const SensitiveTextResult& r) {
    QStringList out;
    for (const SensitiveBox& b : r.boxes)
        for (const SensitiveHit& h : b.hits)
            out << h.id;
    return out;
}

AutoRedactCustomRule rule(const QString& title, const QString& pattern, bool enabled = true) {
    return {QUuid::createUuid(), title, pattern, enabled};
}

} // namespace

TEST(AutoRedactStore, StoredOptionsAndTheirUnreadableForms) {
    const struct {
        const char* json;
        std::optional<AutoRedactMatchOptions> read;
    } cases[] = {
        {R"({"creditCard": false})", AutoRedactMatchOptions{false, true, true, true, true, true}},
        {R"({"urls": null, "phoneNumbers": false, "other": 3})",
         AutoRedactMatchOptions{true, false, true, true, true, true}},
        {R"({})", AutoRedactMatchOptions{}},
        {R"({"urls": "no"})", std::nullopt},
        {R"({"uuids": 0})", std::nullopt},
        {R"([true])", std::nullopt},
        {R"({"creditCard": false)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchOptionsFromJson(c.json), c.read) << c.json;

    UserDefaults d(storePath("options"));
    EXPECT_EQ(loadMatchOptions(d), AutoRedactMatchOptions{});
    d.setData(K::autoRedactMatchOptions, R"({"urls": "no", "creditCard": false})");
    EXPECT_EQ(loadMatchOptions(d), AutoRedactMatchOptions{}); // the whole value is rejected
    const AutoRedactMatchOptions saved{true, false, true, false, true, false};
    saveMatchOptions(d, saved);
    EXPECT_EQ(loadMatchOptions(d), saved);
    EXPECT_EQ(d.dataForKey(K::autoRedactMatchOptions + unreadableSuffix),
              QByteArray(R"({"urls": "no", "creditCard": false})"));
}

TEST(AutoRedactStore, RulesRoundTripAndOneBadElementIsKeptBeforeTheFirstSave) {
    const QUuid id = QUuid::fromString(QStringLiteral("5b0e1f0c-3c1d-4f7a-9b3e-6a8d2c4e1f00"));
    const QList<AutoRedactCustomRule> rules{
        {id, QStringLiteral("Ticket"), QStringLiteral("T-\\d+"), false},
        rule(QStringLiteral("Ünïcode"), QStringLiteral("é+"))};
    const QByteArray json = customRulesToJson(rules);
    EXPECT_TRUE(json.contains("\"5B0E1F0C-3C1D-4F7A-9B3E-6A8D2C4E1F00\"")) << json.constData();
    EXPECT_EQ(customRulesFromJson(json), rules);
    // Read in either case, extra members ignored; every one of the four required.
    EXPECT_EQ(customRulesFromJson(R"([{"id": "5b0e1f0c-3c1d-4f7a-9b3e-6a8d2c4e1f00",
        "title": "Ticket", "pattern": "T-\\d+", "isEnabled": false, "colour": 1}])"),
              rules.mid(0, 1));
    for (const char* bad :
         {R"([{"id": "5B0E1F0C-3C1D-4F7A-9B3E-6A8D2C4E1F00", "title": "a", "pattern": "a"}])",
          R"([{"id": "not-a-uuid", "title": "a", "pattern": "a", "isEnabled": true}])",
          R"([{"id": "{5B0E1F0C-3C1D-4F7A-9B3E-6A8D2C4E1F00}", "title": "a", "pattern": "a",
              "isEnabled": true}])",
          R"([{"id": "5B0E1F0C-3C1D-4F7A-9B3E-6A8D2C4E1F00", "title": 1, "pattern": "a",
              "isEnabled": true}])",
          R"({"rules": []})"})
        EXPECT_EQ(customRulesFromJson(bad), std::nullopt) << bad;

    const QByteArray badSecond = test::readFile(
        test::sourceDir() + QStringLiteral("/tests/data/annotation/bad-second-rule.json"));
    UserDefaults d(storePath("rules"));
    d.setData(K::autoRedactCustomRules, badSecond);
    EXPECT_TRUE(loadCustomRules(d).isEmpty());
    saveCustomRules(d, rules);
    EXPECT_EQ(loadCustomRules(d), rules);
    EXPECT_EQ(d.dataForKey(K::autoRedactCustomRules + unreadableSuffix), badSecond);
    // A second unreadable value never replaces the first copy.
    d.setData(K::autoRedactCustomRules, "[1]");
    saveCustomRules(d, {});
    EXPECT_EQ(d.dataForKey(K::autoRedactCustomRules + unreadableSuffix), badSecond);
    EXPECT_TRUE(loadCustomRules(d).isEmpty());
}

TEST(AutoRedactStore, PatternValidity) {
    const struct {
        const char* pattern;
        bool valid;
    } cases[] = {
        {"  \n\t ", false},      {"", false},       {"  \\d{3}  \n", true},
        {"(abc", false},         {"(?<=a)b", true}, {"(?i)ticket-\\d+", true},
        {"\u00a0x\u2003", true}, {"[z-a]", false},  {"a{2,1}", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidPattern(QString::fromUtf8(c.pattern)), c.valid) << c.pattern;
    EXPECT_EQ(trimmedPattern(QStringLiteral("\u2028 \\w+ \u3000")), QStringLiteral("\\w+"));
}

TEST(AutoRedactDetection, LuhnNeedsThirteenDigitsAndTheChecksum) {
    const struct {
        const char* text;
        bool passes;
    } cases[] = {
        {"4111 1111 1111 1111", true}, {"4111 1111 1111 1112", false},
        {"4111-1111-1111-1111", true}, {"5555555555554444", true},
        {"4222222222222", true},       {"422222222222", false}, // 12 digits
        {"0000000000000", true},       {"79927398713", false},  // valid but short
    };
    for (const auto& c : cases)
        EXPECT_EQ(passesLuhn(QString::fromLatin1(c.text)), c.passes) << c.text;
}

TEST(AutoRedactDetection, TheMergeEqualsTheRestartingScanOnRandomBoxes) {
    QRandomGenerator random(20261217);
    for (int round = 0; round < 300; ++round) {
        QList<SensitiveBox> boxes;
        const int n = random.bounded(0, 40);
        for (int i = 0; i < n; ++i) {
            const QRectF r(random.bounded(0, 400), random.bounded(0, 300), random.bounded(1, 60),
                           random.bounded(1, 40));
            boxes.append({r, {{QString::number(i), {}, r}}});
        }
        const QList<SensitiveBox> fast = merge(boxes), naive = mergeNaive(boxes);
        ASSERT_EQ(fast.size(), naive.size()) << "round " << round;
        for (qsizetype i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(fast.at(i).rect, naive.at(i).rect) << "round " << round;
            QStringList a, b;
            for (const auto& h : fast.at(i).hits)
                a << h.id;
            for (const auto& h : naive.at(i).hits)
                b << h.id;
            EXPECT_EQ(a, b) << "round " << round;
        }
        for (qsizetype i = 0; i < fast.size(); ++i)
            for (qsizetype j = i + 1; j < fast.size(); ++j)
                ASSERT_FALSE(intersects(fast.at(i).rect, fast.at(j).rect));
    }
    // Closed intervals: boxes that only share an edge or a corner merge.
    EXPECT_TRUE(intersects(QRectF(0, 0, 10, 10), QRectF(10, 0, 5, 5)));
    EXPECT_TRUE(intersects(QRectF(0, 0, 10, 10), QRectF(10, 10, 5, 5)));
    EXPECT_FALSE(intersects(QRectF(0, 0, 10, 10), QRectF(10.5, 0, 5, 5)));
}

namespace {

// The merged lists are the same box for box: the very same edges (NaN where both have NaN) and
// the hits in the same order.
void expectSameMerge(const QList<SensitiveBox>& fast, const QList<SensitiveBox>& naive,
                     const std::string& where) {
    ASSERT_EQ(fast.size(), naive.size()) << where;
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (qsizetype i = 0; i < fast.size(); ++i) {
        const QRectF& a = fast.at(i).rect;
        const QRectF& b = naive.at(i).rect;
        EXPECT_TRUE(same(a.x(), b.x()) && same(a.y(), b.y()) && same(a.width(), b.width()) &&
                    same(a.height(), b.height()))
            << where << ", box " << i;
        QStringList ha, hb;
        for (const auto& h : fast.at(i).hits)
            ha << h.id;
        for (const auto& h : naive.at(i).hits)
            hb << h.id;
        EXPECT_EQ(ha, hb) << where << ", box " << i;
    }
}

} // namespace

TEST(AutoRedactDetection, TheMergeEqualsTheRestartingScanOnCrowdedAndOddLayouts) {
    // Whole-number edges on a coarse lattice, so that many boxes share an edge or a corner;
    // layouts from scattered lines to columns that merge in long chains, a few boxes much larger
    // than the rest, and boxes of no width or height or with their edges given the wrong way
    // round.
    QRandomGenerator random(44068);
    struct Layout {
        const char* name;
        int width, height; // of the screen
        int maxWidth, maxHeight;
        int bigPercent, oddPercent;
    };
    const Layout layouts[] = {
        {"scattered lines", 5000, 2800, 300, 36, 0, 0},
        {"crowded", 600, 400, 80, 30, 0, 0},
        {"columns", 200, 3000, 60, 40, 0, 0},
        {"a few large", 2000, 2000, 60, 30, 3, 0},
        {"odd", 500, 500, 60, 60, 2, 15},
    };
    for (const Layout& layout : layouts)
        for (int round = 0; round < 40; ++round) {
            QList<SensitiveBox> boxes;
            const int n = random.bounded(1, 400);
            for (int i = 0; i < n; ++i) {
                const double x = 4 * random.bounded(0, layout.width / 4);
                const double y = 4 * random.bounded(0, layout.height / 4);
                double w = 4 * random.bounded(1, layout.maxWidth / 4 + 1);
                double h = 4 * random.bounded(1, layout.maxHeight / 4 + 1);
                if (int(random.bounded(100)) < layout.bigPercent) {
                    w *= 10;
                    h *= 10;
                }
                if (int(random.bounded(100)) < layout.oddPercent) {
                    switch (random.bounded(3)) {
                    case 0:
                        w = 0;
                        break;
                    case 1:
                        h = 0;
                        break;
                    default:
                        w = -w;
                        break;
                    }
                }
                const QRectF r(x, y, w, h);
                boxes.append({r, {{QString::number(i), {}, r}}});
            }
            const std::string where = std::string(layout.name) + ", round " + std::to_string(round);
            const QList<SensitiveBox> fast = merge(boxes);
            expectSameMerge(fast, mergeNaive(boxes), where);
            for (qsizetype i = 0; i < fast.size(); ++i)
                for (qsizetype j = i + 1; j < fast.size(); ++j)
                    ASSERT_FALSE(intersects(fast.at(i).rect, fast.at(j).rect)) << where;
        }
}

TEST(AutoRedactDetection, TheMergeTakesBoxesWithoutFiniteEdgesLikeTheRestartingScan) {
    // Such boxes never come from a picture, but a merge of them must neither fail nor differ.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QList<QList<QRectF>> cases = {
        {QRectF(0, 0, 10, 10), QRectF(nan, 0, 10, 10), QRectF(5, 5, 10, 10)},
        {QRectF(0, 0, inf, 10), QRectF(100, 5, 10, 10), QRectF(-inf, 50, inf, 10)},
        {QRectF(-inf, 0, inf, 10), QRectF(0, 0, inf, 10), QRectF(1e300, 1e300, 1, 1),
         QRectF(-1e300, -1e300, 1, 1), QRectF(0, 5, 1, 1)},
        {QRectF(0, 0, 1e308, 1e308), QRectF(-1e308, -1e308, 1e308, 1e308), QRectF(3, 3, 1, 1)},
    };
    for (qsizetype c = 0; c < cases.size(); ++c) {
        QList<SensitiveBox> boxes;
        for (const QRectF& r : cases.at(c))
            boxes.append({r, {{QString::number(boxes.size()), {}, r}}});
        expectSameMerge(merge(boxes), mergeNaive(boxes), "case " + std::to_string(c));
    }
}

TEST(AutoRedactDetection, BoxesArePaddedClippedDroppedMergedAndOrdered) {
    // Line boxes in picture pixels (top-left origin) on an 800 × 600 picture and canvas.
    const AutoRedactMatchOptions emails = onlyCategory(&AutoRedactMatchOptions::emailAddresses);
    // At the left edge: x 0, not −10; the top too.
    SensitiveTextResult r = detect({line(QStringLiteral("a@b.io"), 2, 3)}, emails);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes.first().rect, QRectF(0, 0, 72, 29));
    // Past the right edge: cut at 800.
    r = detect({line(QStringLiteral("a@b.io"), 770, 100)}, emails);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(r.boxes.first().rect, QRectF(760, 90, 40, 36));
    // A box beyond the edge leaves less than 4 points: dropped.
    EXPECT_TRUE(detect({line(QStringLiteral("a@b.io"), 808, 100)}, emails).boxes.isEmpty());
    EXPECT_EQ(detect({line(QStringLiteral("a@b.io"), 806, 100)}, emails).boxes.size(), 1);

    // Order: unmerged boxes as found (lines in order, hits by start), then unions as merged.
    r = detect({line(QStringLiteral("x@y.io zzzzzzzzzzzzzzzzzzzzz p@q.io"), 0, 100),
                line(QStringLiteral("m@n.io"), 300, 400)},
               emails);
    ASSERT_EQ(r.boxes.size(), 3);
    EXPECT_EQ(r.boxes.at(0).hits.first().text, QStringLiteral("x@y.io"));
    EXPECT_EQ(r.boxes.at(1).hits.first().text, QStringLiteral("p@q.io"));
    EXPECT_EQ(r.boxes.at(2).hits.first().text, QStringLiteral("m@n.io"));

    // A chain: two hits whose padded boxes overlap, then a third that meets the union only.
    r = detect({line(QStringLiteral("a@b.io c@d.io"), 100, 100),
                line(QStringLiteral("e@f.io"), 100, 200), line(QStringLiteral("g@h.io"), 230, 130)},
               emails);
    ASSERT_EQ(r.boxes.size(), 2);
    EXPECT_EQ(r.boxes.at(0).hits.first().text, QStringLiteral("e@f.io"));
    QStringList merged;
    for (const auto& h : r.boxes.at(1).hits)
        merged << h.text;
    EXPECT_EQ(merged, (QStringList{"g@h.io", "a@b.io", "c@d.io"})); // the pair (i, j) in turn
    EXPECT_EQ(r.boxes.at(1).rect, QRectF(90, 90, 210, 66));
}

TEST(AutoRedactDetection, CategoriesRulesAndTheirSkips) {
    const struct {
        const char* text;
        bool AutoRedactMatchOptions::*category;
        QStringList found;
    } cases[] = {
        {"Card 4111 1111 1111 1111", &AutoRedactMatchOptions::creditCard, {"card"}},
        {"Card 4111 1111 1111 1112", &AutoRedactMatchOptions::creditCard, {}},
        {"Card 4111 1111 1111", &AutoRedactMatchOptions::creditCard, {}}, // 12 digits
        {"Call +1 (555) 123-4567", &AutoRedactMatchOptions::phoneNumbers, {"phone"}},
        {"Call 1 (555) 123-4567", &AutoRedactMatchOptions::phoneNumbers, {}},
        {"Id {123E4567-E89B-12D3-A456-426614174000}", &AutoRedactMatchOptions::uuids, {"uuid"}},
        {"Host 192.168.10.20", &AutoRedactMatchOptions::ipv4Addresses, {"ipv4"}},
        {"Host 256.1.1.1", &AutoRedactMatchOptions::ipv4Addresses, {}},
        {"see example.com/docs", &AutoRedactMatchOptions::urls, {"url"}},
        {"Mail jane.doe@example.com", &AutoRedactMatchOptions::emailAddresses, {"email"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(detect({line(QString::fromUtf8(c.text), 20, 20)}, onlyCategory(c.category))),
                  c.found)
            << c.text;
    // Urls off, e-mail on: the address alone; both on: the address and the url inside it merge.
    const RecognizedLine mail = line(QStringLiteral("Mail jane.doe@example.com"), 20, 20);
    AutoRedactMatchOptions both = onlyCategory(&AutoRedactMatchOptions::emailAddresses);
    both.urls = true;
    const SensitiveTextResult r = detect({mail}, both);
    ASSERT_EQ(r.boxes.size(), 1);
    EXPECT_EQ(ids(r), (QStringList{"email", "url"}));

    // Custom rules: after the built-ins, disabled, empty and broken ones skipped silently.
    const AutoRedactMatchOptions none{false, false, false, false, false, false};
    const QList<AutoRedactCustomRule> rules{
        rule(QStringLiteral("ticket"), QStringLiteral("  TICKET-\\d+ \n")),
        rule(QStringLiteral("off"), QStringLiteral("Ref"), false),
        rule(QStringLiteral("broken"), QStringLiteral("(")),
        rule(QStringLiteral("blank"), QStringLiteral("  "))};
    EXPECT_EQ(
        ids(detect({line(QStringLiteral("Ref TICKET-42 and TICKET-7"), 20, 20)}, none, rules)),
        (QStringList{"ticket", "ticket"}));

    // A catastrophic rule times out on its line, is reported once and skipped afterwards; the
    // built-ins and the other rules still run.
    const QString as = QStringLiteral("Note ") + QString(38, u'a');
    const SensitiveTextResult slow = detect(
        {line(as, 20, 20), line(QStringLiteral("Note 192.168.1.1"), 20, 300), line(as, 20, 500)},
        onlyCategory(&AutoRedactMatchOptions::ipv4Addresses),
        {rule(QStringLiteral("slow"), QStringLiteral("(a+)+b")),
         rule(QStringLiteral("note"), QStringLiteral("Note"))});
    EXPECT_EQ(slow.timedOut, QStringList{"slow"});
    EXPECT_EQ(ids(slow).count(QStringLiteral("note")), 3);
    EXPECT_EQ(ids(slow).count(QStringLiteral("ipv4")), 1);
}

TEST(AutoRedactDetection, NothingToFindRunsNoRecognitionAndErrorsComeThrough) {
    const AutoRedactMatchOptions none{false, false, false, false, false, false};
    CountingRecognizer recognizer({line(QStringLiteral("a@b.io"), 0, 0)});
    for (const QList<AutoRedactCustomRule>& rules :
         {QList<AutoRedactCustomRule>{},
          QList<AutoRedactCustomRule>{rule(QStringLiteral("x"), QStringLiteral("(")),
                                      rule(QStringLiteral("y"), QStringLiteral("a"), false)}}) {
        const auto r = detectSensitiveRects(canvas(), {800, 600}, none, rules, recognizer);
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(r->boxes.isEmpty());
        EXPECT_FALSE(canRun(none, rules));
    }
    EXPECT_EQ(recognizer.runs, 0);
    EXPECT_TRUE(canRun(none, {rule(QStringLiteral("x"), QStringLiteral("a"))}));

    const std::unique_ptr<TextRecognizer> failing = textrecognizers::named("fake-fail");
    const auto failed = detectSensitiveRects(canvas(), {800, 600}, {}, {}, *failing);
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().message.isEmpty());

    // The fake from JSON: boxes shared out along the line, or one per position.
    auto fake = textrecognizers::fakeFromJson(
        R"({"lines": [{"text": "ab", "box": [10, 20, 40, 10]},
                      {"text": "cd", "boxes": [[0, 0, 1, 1], [5, 5, 1, 1]]}]})");
    ASSERT_TRUE(fake.ok());
    const auto lines = (*fake)->recognize(canvas(), {});
    ASSERT_TRUE(lines.ok());
    ASSERT_EQ(lines->size(), 2);
    EXPECT_EQ(lines->at(0).normalizedBox(1, 1),
              QRectF(30.0 / 800, 1 - 30.0 / 600, 20.0 / 800, 10.0 / 600));
    EXPECT_EQ(lines->at(1).normalizedBox(0, 2), QRectF(0, 1 - 6.0 / 600, 6.0 / 800, 6.0 / 600));
    EXPECT_EQ(lines->at(1).normalizedBox(1, 2), std::nullopt);
    EXPECT_FALSE(textrecognizers::fakeFromJson(R"({"lines": [{"text": "ab"}]})").ok());
}

TEST(AutoRedactPreview, MatchesErrorsAndTheRowLimit) {
    RegexPreview p = previewMatches(QStringLiteral(" \\d+ "), QStringLiteral("a 1 b 22 c 1"));
    EXPECT_EQ(p.matches, (QStringList{"1", "22", "1"}));
    EXPECT_FALSE(p.error);
    // Errors in words, the place counted from 1 in the pattern as typed.
    const std::pair<const char*, const char*> errors[] = {
        {"(abc", "A parenthesis is not closed (at character 5)."},
        {"  (abc", "A parenthesis is not closed (at character 7)."},
        {"abc)", "A parenthesis is closed that was not opened (at character 5)."},
        {"[abc", "A bracket of a character set is not closed (at character 5)."},
        {"[z-a]", "A range in a character set ends before it starts (at character 5)."},
        {"a{3,1}", "A repetition's maximum is smaller than its minimum (at character 7)."},
        {"\\2(a)", "A back reference names a group that does not exist (at character 6)."},
        {"a**", "Something stands where the pattern cannot have it (at character 4)."},
    };
    for (const auto& [pattern, words] : errors) {
        p = previewMatches(QString::fromUtf8(pattern), QStringLiteral("x"));
        ASSERT_TRUE(p.error) << pattern;
        EXPECT_EQ(*p.error, QString::fromUtf8(words)) << pattern;
    }
    EXPECT_TRUE(previewMatches(QStringLiteral("  "), QStringLiteral("x")).matches.isEmpty());
    p = previewMatches(QStringLiteral("a"), QString(250, u'a'));
    EXPECT_EQ(p.matches.size(), 200);
    EXPECT_EQ(p.more, 50);
    p = previewMatches(QStringLiteral("(a+)+b"), QString(40, u'a'));
    EXPECT_TRUE(p.timedOut);
}

TEST(AutoRedactCoverage, OnlyVisibleFramesCoveringNinetyPercentCount) {
    const QRectF card(100, 100, 200, 36);
    const auto blur = [](QRectF r, bool hidden = false, Tool tool = Tool::blur) {
        ShapeAnnotation a;
        a.shape = tool;
        a.origin = r.topLeft();
        a.size = r.size();
        a.isHidden = hidden;
        return a;
    };
    const struct {
        const char* what;
        QList<ShapeAnnotation> items;
        bool added;
    } cases[] = {
        {"nothing there", {}, true},
        {"a hidden blur over all of it", {blur(card, true)}, true},
        {"a small blur inside it", {blur(QRectF(110, 108, 40, 20))}, true},
        {"a rectangle over it", {blur(card, false, Tool::rectangle)}, true},
        {"a blur over all of it", {blur(card)}, false},
        {"a pixelate drawn backwards over it",
         {blur(QRectF(card.bottomRight(), QSizeF(-card.width(), -card.height())), false,
               Tool::pixelate)},
         false},
        {"two blurs that together cover 95 %",
         {blur(QRectF(100, 100, 100, 36)), blur(QRectF(190, 100, 100, 36))},
         false},
        {"two overlapping blurs that cover 80 %",
         {blur(QRectF(100, 100, 100, 36)), blur(QRectF(140, 100, 120, 36))},
         true},
        {"a blur covering 89 %", {blur(QRectF(100, 100, 178, 36))}, true},
        {"a blur covering 90 %", {blur(QRectF(100, 100, 180, 36))}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newRedactionRects({card}, c.items).size(), c.added ? 1 : 0) << c.what;
    // Too thin to count, standardised, and not compared with each other.
    EXPECT_EQ(newRedactionRects(
                  {QRectF(0, 0, 1, 50), QRectF(10, 10, -20, -20), QRectF(0, 0, 20, 20)}, {}),
              (QList<QRectF>{QRectF(-10, -10, 20, 20), QRectF(0, 0, 20, 20)}));
    // A second run over the first run's items adds nothing.
    const QList<QRectF> found{card, QRectF(400, 300, 120, 30)};
    QList<ShapeAnnotation> items;
    for (const QRectF& r : newRedactionRects(found, {}))
        items << blur(r);
    EXPECT_TRUE(newRedactionRects(found, items).isEmpty());
    EXPECT_DOUBLE_EQ(
        coveredArea(QRectF(0, 0, 10, 10), {QRectF(-5, -5, 10, 10), QRectF(0, 0, 5, 5)}), 25);
}

TEST(TesseractRecognizer, ReadsTheFixtureLineByLineWithBoxesAndStopsWhenCancelled) {
    const QImage seven(test::sourceDir() + QStringLiteral("/tests/data/annotation/seven.png"));
    ASSERT_FALSE(seven.isNull());
    ASSERT_EQ(textrecognizers::tesseractUnavailableReason(), std::nullopt);
    const auto recognizer = textrecognizers::tesseract();
    const auto lines = recognizer->recognize(seven, {});
    ASSERT_TRUE(lines.ok()) << lines.error().message.toStdString();
    QStringList texts;
    for (const RecognizedLine& l : *lines)
        texts << l.text;
    EXPECT_EQ(texts,
              (QStringList{"Card 4111 1111 1111 1111", "Call +1 (555) 123-4567",
                           "Mail jane.doe@example.com", "Id 123e4567-e89b-12d3-a456-426614174000",
                           "Host 192.168.10.20", "Web https://example.com/docs",
                           "The quick brown fox jumps over the lazy dog"}));
    // The card number's box: right of "Card ", on the first line (drawn from x 20, baseline 30),
    // normalised with the origin at the bottom left.
    const RecognizedLine& card = lines->first();
    ASSERT_EQ(card.positionBoxes.size(), card.text.size());
    const std::optional<QRectF> box = card.normalizedBox(5, 19);
    ASSERT_TRUE(box);
    EXPECT_GT(box->x() * 900, 50);
    EXPECT_LT(box->x() * 900, 80);
    EXPECT_GT(box->right() * 900, 200);
    EXPECT_LT(box->right() * 900, 260);
    EXPECT_NEAR((1 - box->bottom()) * 320, 18, 6); // the top of the digits
    EXPECT_NEAR((1 - box->y()) * 320, 30, 4);      // the baseline
    EXPECT_FALSE(card.normalizedBox(4, 1));        // the space has no box

    CancelToken cancelled;
    cancelled.cancel();
    const auto stopped = recognizer->recognize(seven, cancelled);
    ASSERT_FALSE(stopped.ok());
    EXPECT_TRUE(stopped.error().message.contains(QStringLiteral("cancelled")));
}
