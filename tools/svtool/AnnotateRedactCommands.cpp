// svtool annotate redact | rule-preview: the automatic redaction's detection on a picture and the
// rule sheet's preview of a pattern.
//
//   annotate redact IMAGE [--options F] [--rules F] [--explain]
//                   [--recognizer tesseract|fake:F|fake-slow|fake-fail]
//                   [--apply blur|pixelate --out O.png] [--strength N]
//       the rectangles to cover (canvas = the picture's pixels) as a JSON list of {x, y, width,
//       height}; --explain lists each kept hit instead: {id, text, box, rect (its merged
//       rectangle's index), x, y, width, height}, and a last {timedOut: [rule titles]} when a rule
//       ran out of time. --options and --rules are the stored JSON forms (the data of
//       annotation2_autoRedactMatchOptions and annotation2_autoRedactCustomRules); without them
//       the stored values are used. --apply draws blur or pixelate (strength N, default 5) over
//       the rectangles into O.png.
//   annotate rule-preview PATTERN --sample TEXT
//       the sample's matches, one a line (at most 200, then "+N more"); ICU's error and exit 1
//       for a pattern that does not compile; "Pattern too slow on this sample" and exit 1 when the
//       search ran out of time.
#include "AnnotateCommands.h"
#include "annotation/items/AnnotationEffects.h"
#include "annotation/model/redaction/AutoRedactStore.h"
#include "annotation/model/redaction/SensitiveTextDetector.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

namespace sv::tool {

namespace {

std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QJsonObject rectJson(const QRectF& r) {
    return {{QStringLiteral("x"), r.x()},
            {QStringLiteral("y"), r.y()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}

} // namespace

int annotateRedact(const Args& args) {
    if (!onlyOptions(args, {"options", "rules", "recognizer", "apply", "out", "strength"}))
        return 1;
    const QString apply = args.value(QStringLiteral("apply"));
    bool ok =
        args.positional.size() == 2 &&
        (apply.isEmpty() || apply == QLatin1String("blur") || apply == QLatin1String("pixelate")) &&
        apply.isEmpty() != args.has(QStringLiteral("out"));
    double strength = 5;
    if (args.has(QStringLiteral("strength")))
        strength = args.value(QStringLiteral("strength")).toDouble(&ok);
    if (!ok || !(strength >= 0))
        return fail(QStringLiteral(
            "usage: annotate redact IMAGE [--options F] [--rules F] [--explain] [--recognizer "
            "tesseract|fake:F|fake-slow|fake-fail] [--apply blur|pixelate --out O.png] "
            "[--strength N]"));
    QImageReader reader(args.positional.at(1));
    const QImage image = reader.read();
    if (image.isNull())
        return fail(QStringLiteral("cannot read the picture %1: %2")
                        .arg(args.positional.at(1), reader.errorString()));

    UserDefaults& stored = UserDefaults::standard();
    AutoRedactMatchOptions options = autoredact::loadMatchOptions(stored);
    QList<AutoRedactCustomRule> rules = autoredact::loadCustomRules(stored);
    if (args.has(QStringLiteral("options"))) {
        const auto bytes = readAll(args.value(QStringLiteral("options")));
        const auto parsed = bytes ? autoredact::matchOptionsFromJson(*bytes) : std::nullopt;
        if (!parsed)
            return fail(QStringLiteral("%1 does not hold the six category switches")
                            .arg(args.value(QStringLiteral("options"))));
        options = *parsed;
    }
    if (args.has(QStringLiteral("rules"))) {
        const auto bytes = readAll(args.value(QStringLiteral("rules")));
        const auto parsed = bytes ? autoredact::customRulesFromJson(*bytes) : std::nullopt;
        if (!parsed)
            return fail(QStringLiteral("%1 is not a list of rules with id, title, pattern and "
                                       "isEnabled")
                            .arg(args.value(QStringLiteral("rules"))));
        rules = *parsed;
    }
    const QString recognizerName = args.value(QStringLiteral("recognizer"));
    const std::unique_ptr<TextRecognizer> recognizer = textrecognizers::named(recognizerName);
    if (!recognizer)
        return fail(QStringLiteral("unknown or unreadable recognizer %1").arg(recognizerName));

    const Result<SensitiveTextResult> result =
        autoredact::detectSensitiveRects(image, QSizeF(image.size()), options, rules, *recognizer);
    if (!result)
        return fail(QStringLiteral("Text recognition failed: %1").arg(result.error().message));

    QJsonArray out;
    for (qsizetype i = 0; i < result->boxes.size(); ++i) {
        const SensitiveBox& box = result->boxes.at(i);
        if (!args.flag(QStringLiteral("explain"))) {
            out.append(rectJson(box.rect));
            continue;
        }
        for (const SensitiveHit& hit : box.hits) {
            QJsonObject o = rectJson(box.rect);
            o.insert(QStringLiteral("id"), hit.id);
            o.insert(QStringLiteral("text"), hit.text);
            o.insert(QStringLiteral("box"),
                     QJsonArray{hit.rect.x(), hit.rect.y(), hit.rect.width(), hit.rect.height()});
            o.insert(QStringLiteral("rect"), static_cast<int>(i));
            out.append(o);
        }
    }
    if (args.flag(QStringLiteral("explain")) && !result->timedOut.isEmpty())
        out.append(QJsonObject{
            {QStringLiteral("timedOut"), QJsonArray::fromStringList(result->timedOut)}});

    if (!apply.isEmpty()) {
        QImage covered = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&covered);
        for (const SensitiveBox& box : result->boxes)
            if (const auto effect =
                    AnnotationEffects::pixelateItem(covered, QSizeF(covered.size()), box.rect,
                                                    strength + 5, apply == QLatin1String("blur")))
                p.drawImage(box.rect, *effect);
        p.end();
        const QString path = args.value(QStringLiteral("out"));
        if (!covered.save(path, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(path));
    }
    printJson(out);
    return 0;
}

int annotateRulePreview(const Args& args) {
    if (!onlyOptions(args, {"sample"}))
        return 1;
    if (args.positional.size() != 2 || !args.has(QStringLiteral("sample")))
        return fail(QStringLiteral("usage: annotate rule-preview PATTERN --sample TEXT"));
    const autoredact::RegexPreview preview =
        autoredact::previewMatches(args.positional.at(1), args.value(QStringLiteral("sample")));
    if (preview.error)
        return fail(*preview.error);
    if (preview.timedOut)
        return fail(QStringLiteral("Pattern too slow on this sample"));
    for (const QString& m : preview.matches)
        print(m);
    if (preview.more > 0)
        print(QStringLiteral("+%1 more").arg(preview.more));
    return 0;
}

} // namespace sv::tool
