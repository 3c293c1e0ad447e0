#pragma once

// The table of the text-recognition module (libsv_ocr.so, on tesseract): a start that never
// recognises text loads neither tesseract nor its image libraries.

#include "annotation/model/redaction/TextRecognizer.h"

namespace sv {

struct TesseractModule {
    // The lines of the picture, as TextRecognizer::recognize answers them.
    Result<QList<RecognizedLine>> (*recognize)(const QImage& picture, const CancelToken& cancel);
    // Why tesseract cannot start here (its English language data missing), or nothing.
    std::optional<QString> (*unavailableReason)();
};

} // namespace sv
