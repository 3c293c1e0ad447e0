#include "platform/Modules.h"
#include "upload/MarkupModule.h"
#include "upload/UploadConversions.h"

#include <QFile>
#include <QStringDecoder>

namespace sv::conversions {

namespace {

// Windows-1252 for 0x80-0x9F; the five bytes it leaves undefined keep their Latin-1 meaning.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ =
            (byte >= 0x80 && byte <= 0x9F) ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

struct ByteOrderMark {
    QByteArray bytes;
    QStringConverter::Encoding encoding;
};

// UTF-32 LE before UTF-16 LE: its mark begins with the same two bytes.
const ByteOrderMark kMarks[] = {
    {QByteArray("\xEF\xBB\xBF", 3), QStringConverter::Utf8},
    {QByteArray("\xFF\xFE\x00\x00", 4), QStringConverter::Utf32LE},
    {QByteArray("\x00\x00\xFE\xFF", 4), QStringConverter::Utf32BE},
    {QByteArray("\xFF\xFE", 2), QStringConverter::Utf16LE},
    {QByteArray("\xFE\xFF", 2), QStringConverter::Utf16BE},
};

QString decodeWithEncoding(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

Result<QString> readTextDetectingEncoding(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return makeError(
            kErrorDomain, kUnreadableFile,
            QStringLiteral("The file \"%1\" could not be read: %2").arg(path, file.errorString()),
            {{QStringLiteral("path"), path}});
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return makeError(
            kErrorDomain, kUnreadableFile,
            QStringLiteral("The file \"%1\" could not be read: %2").arg(path, file.errorString()),
            {{QStringLiteral("path"), path}});

    for (const ByteOrderMark& mark : kMarks)
        if (bytes.startsWith(mark.bytes))
            return decodeWithEncoding(bytes.mid(mark.bytes.size()), mark.encoding);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

Result<QString> markdownToHtml(const QString& markdown) {
    // cmark-gfm is loaded with the first Markdown text converted.
    const auto* markup = modules::load<MarkupModule>("markup");
    if (!markup)
        return makeError(kErrorDomain, kConversionFailed,
                         QStringLiteral("The Markdown converter could not be started."));
    return markup->markdownToHtml(markdown);
}

} // namespace sv::conversions
