#include "annotation/model/redaction/TextRecognizer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace sv {

std::optional<QRectF> RecognizedLine::normalizedBox(int start, int length) const {
    if (start < 0 || length <= 0 || start + length > positionBoxes.size() || imageSize.isEmpty())
        return std::nullopt;
    QRectF box;
    for (int i = start; i < start + length; ++i)
        if (!positionBoxes.at(i).isEmpty())
            box = box.isNull() ? positionBoxes.at(i) : box.united(positionBoxes.at(i));
    if (box.isNull())
        return std::nullopt;
    const double w = imageSize.width(), h = imageSize.height();
    return QRectF(box.x() / w, 1 - box.bottom() / h, box.width() / w, box.height() / h);
}

namespace textrecognizers {

namespace {

Error recognitionError(const QString& message) {
    return makeError(errorDomain, 1, message);
}

class FakeRecognizer : public TextRecognizer {
public:
    explicit FakeRecognizer(QList<RecognizedLine> lines)
        : m_lines(std::move(lines)) {}
    Result<QList<RecognizedLine>> recognize(const QImage& image, const CancelToken&) override {
        QList<RecognizedLine> lines = m_lines;
        for (RecognizedLine& l : lines)
            l.imageSize = image.size();
        return lines;
    }

private:
    QList<RecognizedLine> m_lines;
};

class SlowRecognizer : public TextRecognizer {
public:
    Result<QList<RecognizedLine>> recognize(const QImage&, const CancelToken& cancel) override {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 2000) {
            if (cancel.isCancelled())
                return recognitionError(QStringLiteral("the recognition was cancelled"));
            QThread::msleep(10);
        }
        return QList<RecognizedLine>{};
    }
};

class FailingRecognizer : public TextRecognizer {
public:
    Result<QList<RecognizedLine>> recognize(const QImage&, const CancelToken&) override {
        return recognitionError(QStringLiteral("the language data could not be loaded"));
    }
};

std::optional<QRectF> rectOf(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        return std::nullopt;
    for (const QJsonValue& n : a)
        if (!n.isDouble())
            return std::nullopt;
    return QRectF(a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble(), a.at(3).toDouble());
}

} // namespace

Result<std::unique_ptr<TextRecognizer>> fakeFromJson(const QByteArray& json) {
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    const QJsonValue lines = doc.object().value(QLatin1String("lines"));
    if (parse.error != QJsonParseError::NoError || !lines.isArray())
        return recognitionError(QStringLiteral("the fake recognizer's file must be an object "
                                               "with a \"lines\" list"));
    QList<RecognizedLine> out;
    for (const QJsonValue& v : lines.toArray()) {
        const QJsonObject o = v.toObject();
        RecognizedLine line;
        line.text = o.value(QLatin1String("text")).toString();
        if (const QJsonValue boxes = o.value(QLatin1String("boxes")); boxes.isArray()) {
            for (const QJsonValue& b : boxes.toArray()) {
                const auto r = rectOf(b);
                if (!r)
                    return recognitionError(QStringLiteral("every box must be [x, y, w, h]"));
                line.positionBoxes << *r;
            }
            if (line.positionBoxes.size() != line.text.size())
                return recognitionError(
                    QStringLiteral("a line needs one box for each UTF-16 position"));
        } else if (const auto r = rectOf(o.value(QLatin1String("box")))) {
            const double step = line.text.isEmpty() ? 0 : r->width() / line.text.size();
            for (int i = 0; i < line.text.size(); ++i)
                line.positionBoxes << QRectF(r->x() + i * step, r->y(), step, r->height());
        } else {
            return recognitionError(QStringLiteral("a line needs \"box\" or \"boxes\""));
        }
        out << line;
    }
    return std::unique_ptr<TextRecognizer>(std::make_unique<FakeRecognizer>(std::move(out)));
}

std::unique_ptr<TextRecognizer> named(const QString& name) {
    if (name.isEmpty() || name == QLatin1String("tesseract"))
        return tesseract();
    if (name == QLatin1String("fake-slow"))
        return std::make_unique<SlowRecognizer>();
    if (name == QLatin1String("fake-fail"))
        return std::make_unique<FailingRecognizer>();
    if (name.startsWith(QLatin1String("fake:"))) {
        QFile file(name.mid(5));
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        auto fake = fakeFromJson(file.readAll());
        return fake ? std::move(fake).value() : nullptr;
    }
    return nullptr;
}

} // namespace textrecognizers
} // namespace sv
