// The tesseract recognizer: the engine lives in the text-recognition module, loaded with the
// first recognition.
#include "annotation/model/redaction/TesseractModule.h"
#include "annotation/model/redaction/TextRecognizer.h"
#include "platform/Modules.h"

namespace sv::textrecognizers {

namespace {

const TesseractModule* engineModule() {
    return modules::load<TesseractModule>("ocr");
}

const QString kNotInstalled =
    QStringLiteral("text recognition is not installed (the module libsv_ocr.so is missing)");

class TesseractRecognizer : public TextRecognizer {
public:
    Result<QList<RecognizedLine>> recognize(const QImage& picture,
                                            const CancelToken& cancel) override {
        const TesseractModule* engine = engineModule();
        if (!engine)
            return makeError(errorDomain, 2, kNotInstalled);
        return engine->recognize(picture, cancel);
    }
};

} // namespace

std::unique_ptr<TextRecognizer> tesseract() {
    return std::make_unique<TesseractRecognizer>();
}

std::optional<QString> tesseractUnavailableReason() {
    const TesseractModule* engine = engineModule();
    if (!engine)
        return kNotInstalled;
    return engine->unavailableReason();
}

} // namespace sv::textrecognizers
