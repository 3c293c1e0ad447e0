#include "annotation/model/redaction/RedactionCoverage.h"

#include <algorithm>
#include <vector>

namespace sv::autoredact {

double coveredArea(const QRectF& box, const QList<QRectF>& frames) {
    std::vector<QRectF> parts;
    std::vector<double> xs{box.left(), box.right()};
    for (const QRectF& f : frames) {
        const QRectF part = f.normalized().intersected(box);
        if (part.width() > 0 && part.height() > 0) {
            parts.push_back(part);
            xs.push_back(part.left());
            xs.push_back(part.right());
        }
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    double area = 0;
    // Slab by slab between neighbouring edges: the length of the union of the covering spans.
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        const double x0 = xs[k], x1 = xs[k + 1];
        std::vector<std::pair<double, double>> spans;
        for (const QRectF& p : parts)
            if (p.left() <= x0 && p.right() >= x1)
                spans.emplace_back(p.top(), p.bottom());
        std::sort(spans.begin(), spans.end());
        double covered = 0, top = 0, bottom = 0;
        bool open = false;
        for (const auto& [t, b] : spans) {
            if (!open || t > bottom) {
                if (open)
                    covered += bottom - top;
                top = t;
                bottom = b;
                open = true;
            } else {
                bottom = std::max(bottom, b);
            }
        }
        if (open)
            covered += bottom - top;
        area += covered * (x1 - x0);
    }
    return area;
}

QList<QRectF> newRedactionRects(const QList<QRectF>& found,
                                const QList<ShapeAnnotation>& annotations) {
    QList<QRectF> frames;
    for (const ShapeAnnotation& a : annotations) {
        if (a.isHidden || (a.shape != Tool::blur && a.shape != Tool::pixelate))
            continue;
        const QRectF f = QRectF(a.origin, a.size).normalized();
        if (f.width() > 1 && f.height() > 1)
            frames << f;
    }
    QList<QRectF> out;
    for (const QRectF& raw : found) {
        const QRectF r = raw.normalized();
        if (!(r.width() > 1) || !(r.height() > 1))
            continue;
        if (coveredArea(r, frames) >= kCoveredShare * r.width() * r.height())
            continue;
        out << r;
    }
    return out;
}

} // namespace sv::autoredact
