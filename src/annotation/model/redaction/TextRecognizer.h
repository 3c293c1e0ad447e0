#pragma once

// Text recognition as the automatic redaction needs it: the lines of a picture in a stable order,
// each with its best text and, for a UTF-16 range of that text, the box it covers, normalised to
// the picture (0…1) with the origin at the bottom left. Failure is an Error; a raised cancel token
// ends a recognition early with an error.

#include "platform/CancelToken.h"
#include "platform/Error.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

namespace sv {

struct RecognizedLine {
    QString text;
    // The box of each UTF-16 position of `text` in picture pixels (top-left origin); an empty
    // box where the engine gave none (the spaces between words).
    QList<QRectF> positionBoxes;
    QSize imageSize;

    // The union of the boxes of [start, start + length), as x/W, 1 − y₂/H, w/W, h/H; none when
    // the range is out of the text or covers no box.
    std::optional<QRectF> normalizedBox(int start, int length) const;
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual Result<QList<RecognizedLine>> recognize(const QImage& image,
                                                    const CancelToken& cancel) = 0;
};

namespace textrecognizers {

inline const QString errorDomain = QStringLiteral("TextRecognition");

// The recognizer named as svtool and the tests name them: "tesseract" (the default),
// "fake:FILE" (lines and boxes from a JSON file), "fake-slow" (no text, after two seconds unless
// cancelled) and "fake-fail" (always an error). None for an unknown name.
std::unique_ptr<TextRecognizer> named(const QString& name);

// Tesseract with its LSTM engine, automatic page segmentation and English; an error when the
// engine or its language data cannot be loaded.
std::unique_ptr<TextRecognizer> tesseract();
// Whether tesseract can start here (the library and the English data); the reason when not.
std::optional<QString> tesseractUnavailableReason();

// Lines from JSON: {"lines": [{"text": "…", "box": [x, y, w, h]} …]} in picture pixels with a
// top-left origin (the picture's size is the recognized image's); each position gets the part of
// the box that its share of the text covers, or "boxes": [[x, y, w, h] …] one per UTF-16 position.
Result<std::unique_ptr<TextRecognizer>> fakeFromJson(const QByteArray& json);

} // namespace textrecognizers
} // namespace sv
