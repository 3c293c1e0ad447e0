#include "annotation/items/AnnotationEffects.h"

#include "platform/Dispatch.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace sv {

namespace {

QImage premultiplied(const QImage& image) {
    if (image.format() == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

const QRgb* row(const QImage& image, int y) {
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}
QRgb* row(QImage& image, int y) {
    return reinterpret_cast<QRgb*>(image.scanLine(y));
}

struct Sum {
    quint32 a = 0, r = 0, g = 0, b = 0;
    void add(QRgb p) {
        a += qAlpha(p);
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
    }
    void sub(QRgb p) {
        a -= qAlpha(p);
        r -= qRed(p);
        g -= qGreen(p);
        b -= qBlue(p);
    }
    // The rounded means (sum + n/2) / n, by a multiplication: the sums stay below 2^24, so the
    // reciprocal's error is far below the 1/n that separates a quotient from the next integer.
    struct Divisor {
        explicit Divisor(quint32 n)
            : half(n / 2)
            , inverse(1.0 / n) {}
        quint32 half;
        double inverse;
        int operator()(quint32 sum) const {
            return static_cast<int>(static_cast<double>(sum + half) * inverse + 1e-7);
        }
    };
    QRgb mean(const Divisor& d) const { return qRgba(d(r), d(g), d(b), d(a)); }
};

double lanczos3(double x) {
    x = std::abs(x);
    if (x < 1e-9)
        return 1;
    if (x >= 3)
        return 0;
    const double px = std::numbers::pi * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

struct Taps {
    int first = 0;
    std::vector<float> weights; // for source indices first, first + 1, … (before clamping)
};

// The taps of each of `count` output pixels over a source line of `length` pixels, output pixel
// i sampling the source at origin + (i + 0.5) ÷ m.
std::vector<Taps> lanczosTaps(int count, double origin, double m) {
    const double f = std::min(m, 1.0);
    const double support = 3 / f;
    std::vector<Taps> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double u = origin + (i + 0.5) / m;
        const int first = static_cast<int>(std::floor(u - support));
        const int last = static_cast<int>(std::ceil(u + support));
        Taps& t = out[static_cast<size_t>(i)];
        t.first = first;
        double total = 0;
        for (int j = first; j <= last; ++j) {
            const double w = lanczos3((j + 0.5 - u) * f);
            t.weights.push_back(static_cast<float>(w));
            total += w;
        }
        if (total != 0)
            for (float& w : t.weights)
                w = static_cast<float>(w / total);
    }
    return out;
}

int clampIndex(int i, int length) {
    return std::clamp(i, 0, length - 1);
}

int toByte(float v) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

} // namespace

void AnnotationEffects::parallelFor(int count, int minChunk,
                                    const std::function<void(int, int)>& body) {
    if (count <= 0)
        return;
    const int threads = std::max(1, QThread::idealThreadCount());
    const int chunk = std::max(minChunk, (count + threads * 4 - 1) / (threads * 4));
    const int chunks = (count + chunk - 1) / chunk;
    if (chunks <= 1) {
        body(0, count);
        return;
    }
    struct Shared {
        std::atomic<int> next{0};
        std::atomic<int> done{0};
    };
    const auto shared = std::make_shared<Shared>();
    // Helpers that start after every chunk is taken find nothing to do; the caller runs chunks
    // too, so waiting never depends on a free thread.
    const auto work = [shared, chunks, chunk, count, &body] {
        for (int c = shared->next++; c < chunks; c = shared->next++) {
            body(c * chunk, std::min(count, (c + 1) * chunk));
            if (++shared->done == chunks)
                shared->done.notify_all();
        }
    };
    for (int i = 1; i < std::min(threads, chunks); ++i)
        dispatch::global(dispatch::QoS::Default, work);
    work();
    for (int d = shared->done.load(); d < chunks; d = shared->done.load())
        shared->done.wait(d);
}

std::optional<QRect> AnnotationEffects::pixelRect(const QRectF& rect, QSizeF imageSize,
                                                  QSize source) {
    if (source.isEmpty() || !(imageSize.width() > 0) || !std::isfinite(imageSize.width()))
        return std::nullopt;
    const double s = source.width() / imageSize.width();
    const QRectF p(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s);
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.width()) ||
        !std::isfinite(p.height()) || !(p.width() >= 1) || !(p.height() >= 1))
        return std::nullopt;
    const QRect whole = QRect(QPoint(0, 0), source);
    const QRect out = QRect(QPoint(static_cast<int>(std::lround(p.left())),
                                   static_cast<int>(std::lround(p.top()))),
                            QPoint(static_cast<int>(std::lround(p.right())) - 1,
                                   static_cast<int>(std::lround(p.bottom())) - 1))
                          .intersected(whole);
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

QRectF AnnotationEffects::coveredRect(const QRectF& rect, QSizeF imageSize, QSize source) {
    const std::optional<QRect> p = pixelRect(rect, imageSize, source);
    if (!p)
        return rect;
    const double s = source.width() / imageSize.width();
    return QRectF(p->x() / s, p->y() / s, p->width() / s, p->height() / s);
}

QImage AnnotationEffects::boxBlur(const QImage& sourceImage, const QRect& p, double radius) {
    const QImage source = premultiplied(sourceImage);
    const int w = p.width(), h = p.height();
    QImage across(w, h, QImage::Format_ARGB32_Premultiplied);
    const int r = std::isfinite(radius)
                      ? std::clamp(static_cast<int>(std::lround(radius)), 0, std::max(w, h))
                      : 0;
    const Sum::Divisor n(static_cast<quint32>(2 * r + 1));
    parallelFor(h, 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const QRgb* in = row(source, p.y() + y) + p.x();
            QRgb* out = row(across, y);
            Sum sum;
            for (int i = -r; i <= r; ++i)
                sum.add(in[clampIndex(i, w)]);
            for (int x = 0; x < w; ++x) {
                out[x] = sum.mean(n);
                sum.add(in[clampIndex(x + r + 1, w)]);
                sum.sub(in[clampIndex(x - r, w)]);
            }
        }
    });
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    parallelFor(w, 64, [&](int begin, int end) {
        std::vector<Sum> sums(static_cast<size_t>(end - begin));
        for (int i = -r; i <= r; ++i) {
            const QRgb* in = row(across, clampIndex(i, h));
            for (int x = begin; x < end; ++x)
                sums[static_cast<size_t>(x - begin)].add(in[x]);
        }
        for (int y = 0; y < h; ++y) {
            QRgb* o = row(out, y);
            const QRgb* add = row(across, clampIndex(y + r + 1, h));
            const QRgb* sub = row(across, clampIndex(y - r, h));
            for (int x = begin; x < end; ++x) {
                Sum& s = sums[static_cast<size_t>(x - begin)];
                o[x] = s.mean(n);
                s.add(add[x]);
                s.sub(sub[x]);
            }
        }
    });
    return out;
}

QImage AnnotationEffects::pixelate(const QImage& sourceImage, const QRect& p, double blockSize) {
    const QImage source = premultiplied(sourceImage);
    const int b = std::isfinite(blockSize)
                      ? std::clamp(static_cast<int>(std::lround(blockSize)), 1, 1 << 20)
                      : 1;
    QImage out(p.size(), QImage::Format_ARGB32_Premultiplied);
    const int firstRow = (p.top() / b) * b, firstCol = (p.left() / b) * b;
    const int rows = (p.bottom() - firstRow) / b + 1;
    parallelFor(rows, 1, [&](int begin, int end) {
        for (int br = begin; br < end; ++br) {
            const int y0 = std::max(firstRow + br * b, p.top());
            const int y1 = std::min(firstRow + (br + 1) * b, p.bottom() + 1);
            for (int bx = firstCol; bx <= p.right(); bx += b) {
                const int x0 = std::max(bx, p.left()), x1 = std::min(bx + b, p.right() + 1);
                quint64 a = 0, rr = 0, g = 0, bb = 0;
                for (int y = y0; y < y1; ++y) {
                    const QRgb* in = row(source, y);
                    for (int x = x0; x < x1; ++x) {
                        a += qAlpha(in[x]);
                        rr += qRed(in[x]);
                        g += qGreen(in[x]);
                        bb += qBlue(in[x]);
                    }
                }
                const quint64 count = static_cast<quint64>(y1 - y0) * static_cast<quint64>(x1 - x0);
                const quint64 half = count / 2;
                const QRgb mean = qRgba(
                    static_cast<int>((rr + half) / count), static_cast<int>((g + half) / count),
                    static_cast<int>((bb + half) / count), static_cast<int>((a + half) / count));
                for (int y = y0; y < y1; ++y) {
                    QRgb* o = row(out, y - p.top());
                    std::fill(o + (x0 - p.left()), o + (x1 - p.left()), mean);
                }
            }
        }
    });
    return out;
}

std::optional<QImage> AnnotationEffects::magnify(const QImage& sourceImage, QSize size,
                                                 QPointF centre, double m) {
    if (!(m > 0) || !std::isfinite(m) || size.isEmpty() || sourceImage.isNull() ||
        !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return std::nullopt;
    // Below 1 the kernel widens with 1 ÷ m; keep the work bounded.
    if (3 / std::min(m, 1.0) > 192)
        return std::nullopt;
    const QImage source = premultiplied(sourceImage);
    const int sw = source.width(), sh = source.height();
    const double ox = centre.x() - size.width() / m / 2, oy = centre.y() - size.height() / m / 2;
    const std::vector<Taps> tx = lanczosTaps(size.width(), ox, m);
    const std::vector<Taps> ty = lanczosTaps(size.height(), oy, m);
    const int rowFirst = clampIndex(ty.front().first, sh);
    const int rowLast =
        clampIndex(ty.back().first + static_cast<int>(ty.back().weights.size()), sh);
    const int rowsNeeded = rowLast - rowFirst + 1;
    // Horizontal pass over the rows the vertical pass reads, in premultiplied floats.
    std::vector<float> across(static_cast<size_t>(rowsNeeded) * static_cast<size_t>(size.width()) *
                              4);
    parallelFor(rowsNeeded, 8, [&](int begin, int end) {
        for (int yy = begin; yy < end; ++yy) {
            const QRgb* in = row(source, rowFirst + yy);
            float* out = &across[static_cast<size_t>(yy) * static_cast<size_t>(size.width()) * 4];
            for (int x = 0; x < size.width(); ++x) {
                const Taps& t = tx[static_cast<size_t>(x)];
                float c[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const QRgb px = in[clampIndex(t.first + static_cast<int>(k), sw)];
                    const float wk = t.weights[k];
                    c[0] += wk * static_cast<float>(qRed(px));
                    c[1] += wk * static_cast<float>(qGreen(px));
                    c[2] += wk * static_cast<float>(qBlue(px));
                    c[3] += wk * static_cast<float>(qAlpha(px));
                }
                std::copy(c, c + 4, out + 4 * x);
            }
        }
    });
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    parallelFor(size.height(), 8, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const Taps& t = ty[static_cast<size_t>(y)];
            QRgb* o = row(out, y);
            for (int x = 0; x < size.width(); ++x) {
                float c[4] = {0, 0, 0, 0};
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const int sy = clampIndex(t.first + static_cast<int>(k), sh) - rowFirst;
                    const float* in =
                        &across[(static_cast<size_t>(sy) * static_cast<size_t>(size.width()) +
                                 static_cast<size_t>(x)) *
                                4];
                    for (int ch = 0; ch < 4; ++ch)
                        c[ch] += t.weights[k] * in[ch];
                }
                const int a = toByte(c[3]);
                o[x] = qRgba(std::min(toByte(c[0]), a), std::min(toByte(c[1]), a),
                             std::min(toByte(c[2]), a), a);
            }
        }
    });
    return out;
}

std::optional<QImage> AnnotationEffects::pixelateItem(const QImage& source, QSizeF imageSize,
                                                      const QRectF& rect, double pixelScale,
                                                      bool blur) {
    if (!(pixelScale > 0) || !std::isfinite(pixelScale))
        return std::nullopt;
    const std::optional<QRect> p = pixelRect(rect, imageSize, source.size());
    if (!p)
        return std::nullopt;
    return blur ? boxBlur(source, *p, 2 * pixelScale) : pixelate(source, *p, pixelScale);
}

std::optional<QImage> AnnotationEffects::magnifyItem(const QImage& source, QSizeF imageSize,
                                                     const QRectF& rect, double magnification,
                                                     std::optional<QPointF> sourceCenter) {
    if (source.isNull() || !(imageSize.width() > 0) || !std::isfinite(imageSize.width()))
        return std::nullopt;
    const double s = source.width() / imageSize.width();
    const QSizeF pixels(rect.width() * s, rect.height() * s);
    if (!std::isfinite(pixels.width()) || !std::isfinite(pixels.height()) ||
        !(pixels.width() >= 1) || !(pixels.height() >= 1) || pixels.width() > 16384 ||
        pixels.height() > 16384)
        return std::nullopt;
    const QPointF centre = sourceCenter ? *sourceCenter * s : rect.center() * s;
    return magnify(source,
                   QSize(static_cast<int>(std::lround(pixels.width())),
                         static_cast<int>(std::lround(pixels.height()))),
                   centre, magnification);
}

} // namespace sv
