// Argument parsing and number printing shared by the annotate verbs.
#include "AnnotateCommands.h"
#include "annotation/canvas/AnnotationCanvasMetrics.h"

#include <QLocale>
#include <cmath>

namespace sv::tool {

QString num(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString num2(double v) {
    const double r = std::round(v * 100) / 100;
    return num(r == 0 ? 0.0 : r);
}

std::optional<std::vector<double>> numbers(const QString& text, int count, QChar separator) {
    const QStringList parts = text.split(separator);
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> out;
    for (const QString& p : parts) {
        bool ok = false;
        out.push_back(p.trimmed().toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    return out;
}

std::optional<QPointF> pointArg(const QString& text) {
    const auto n = numbers(text, 2);
    return n ? std::optional<QPointF>(QPointF(n->at(0), n->at(1))) : std::nullopt;
}

std::optional<QSizeF> sizeArg(const QString& text) {
    const auto n = numbers(text, 2, u'x');
    return n ? std::optional<QSizeF>(QSizeF(n->at(0), n->at(1))) : std::nullopt;
}

std::optional<QRectF> rectArg(const QString& text) {
    const auto n = numbers(text, 4);
    return n ? std::optional<QRectF>(QRectF(n->at(0), n->at(1), n->at(2), n->at(3))) : std::nullopt;
}

QString pointText(QPointF p) {
    return num2(p.x()) + u',' + num2(p.y());
}

QString rectText(const QRectF& r) {
    return QStringList{num2(r.x()), num2(r.y()), num2(r.width()), num2(r.height())}.join(u',');
}

std::unique_ptr<ScopedBackingScale> backingScaleArg(const Args& args, bool& ok) {
    if (!args.has(QStringLiteral("scale")))
        return nullptr;
    bool number = false;
    const double s = args.value(QStringLiteral("scale")).toDouble(&number);
    ok = ok && number;
    return number ? std::make_unique<ScopedBackingScale>(s) : nullptr;
}

bool onlyOptions(const Args& args, const QStringList& allowed) {
    for (const auto& [option, value] : args.ordered)
        if (!allowed.contains(option)) {
            fail(QStringLiteral("unknown option --%1").arg(option));
            return false;
        }
    return true;
}

} // namespace sv::tool
