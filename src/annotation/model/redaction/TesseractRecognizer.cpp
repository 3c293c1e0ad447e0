// The tesseract adapter of TextRecognizer: the LSTM engine, automatic page segmentation and
// English. A line's text is its words joined by single spaces; each UTF-16 position of a symbol
// gets the symbol's box, the spaces none.
#include "annotation/model/redaction/TextRecognizer.h"

#include <memory>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace sv::textrecognizers {

namespace {

constexpr const char* kLanguage = "eng";

Error tesseractError(const QString& message) {
    return makeError(errorDomain, 2, message);
}

// Polled by tesseract between words.
bool cancelled(void* token, int) {
    return static_cast<const CancelToken*>(token)->isCancelled();
}

struct Engine {
    tesseract::TessBaseAPI api;
    bool ready = false;
    Engine() {
        // Language data from the system's place (TESSDATA_PREFIX overrides it).
        ready = api.Init(nullptr, kLanguage, tesseract::OEM_LSTM_ONLY) == 0;
        if (ready) {
            api.SetPageSegMode(tesseract::PSM_AUTO);
            api.SetVariable("debug_file", "/dev/null"); // its notes are not ours to print
        }
    }
    ~Engine() { api.End(); }
};

class TesseractRecognizer : public TextRecognizer {
public:
    Result<QList<RecognizedLine>> recognize(const QImage& picture,
                                            const CancelToken& cancel) override {
        if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
            return tesseractError(QStringLiteral("the picture is empty"));
        Engine engine;
        if (!engine.ready)
            return tesseractError(QStringLiteral("tesseract could not load its English language "
                                                 "data (tesseract-ocr-eng)"));
        const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
        engine.api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3,
                            static_cast<int>(rgb.bytesPerLine()));
        tesseract::ETEXT_DESC monitor;
        CancelToken token = cancel;
        monitor.cancel = &cancelled;
        monitor.cancel_this = &token;
        const int failed = engine.api.Recognize(&monitor);
        if (cancel.isCancelled())
            return tesseractError(QStringLiteral("the recognition was cancelled"));
        if (failed != 0)
            return tesseractError(QStringLiteral("tesseract could not read the picture"));
        QList<RecognizedLine> lines;
        std::unique_ptr<tesseract::ResultIterator> it(engine.api.GetIterator());
        if (!it || it->Empty(tesseract::RIL_SYMBOL))
            return lines;
        RecognizedLine* line = nullptr;
        do {
            if (it->Empty(tesseract::RIL_SYMBOL))
                continue;
            if (!line || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                if (line && line->text.isEmpty())
                    lines.removeLast();
                lines.append(RecognizedLine{{}, {}, picture.size()});
                line = &lines.last();
            } else if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                line->text += u' ';
                line->positionBoxes << QRectF();
            }
            std::unique_ptr<char[]> utf8(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            const QString symbol = QString::fromUtf8(utf8 ? utf8.get() : "");
            int left = 0, top = 0, right = 0, bottom = 0;
            const QRectF box = it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom)
                                   ? QRectF(left, top, right - left, bottom - top)
                                   : QRectF();
            line->text += symbol;
            for (qsizetype i = 0; i < symbol.size(); ++i)
                line->positionBoxes << box;
        } while (it->Next(tesseract::RIL_SYMBOL));
        if (!lines.isEmpty() && lines.last().text.isEmpty())
            lines.removeLast();
        return lines;
    }
};

} // namespace

std::unique_ptr<TextRecognizer> tesseract() {
    return std::make_unique<TesseractRecognizer>();
}

std::optional<QString> tesseractUnavailableReason() {
    Engine engine;
    if (!engine.ready)
        return QStringLiteral("tesseract could not load its English language data "
                              "(tesseract-ocr-eng)");
    return std::nullopt;
}

} // namespace sv::textrecognizers
