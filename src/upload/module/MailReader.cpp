// The mail module: message files read with GMime.
#include "platform/ModuleHost.h"
#include "upload/MailReaderModule.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gmime/gmime.h>
#include <memory>
#include <mutex>

namespace sv {

namespace {

// Nesting beyond this is no real message; the walk stops there instead of recursing on.
constexpr int kMaximumDepth = 64;

// A message has at least one of these; a file with none is not taken for one.
const char* const kMessageHeaders[] = {"From",   "To",         "Cc",           "Subject",
                                       "Date",   "Message-ID", "MIME-Version", "Content-Type",
                                       "Sender", "Reply-To",   "Received",     "Return-Path"};

const QString kEmailErrorDomain = QStringLiteral("EmailErrorDomain");

void initialiseGMime() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

struct Unref {
    void operator()(gpointer object) const {
        if (object != nullptr)
            g_object_unref(object);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, Unref>;

QString fromGChar(const char* text) {
    return text == nullptr ? QString() : QString::fromUtf8(text).trimmed();
}

QString takeGChar(char* text) {
    const QString result = fromGChar(text);
    g_free(text);
    return result;
}

QByteArray streamBytes(GMimeStream* stream) {
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream));
    if (bytes == nullptr)
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes->data),
                      static_cast<qsizetype>(bytes->len));
}

// The part's content with its transfer encoding (base64, quoted-printable…) removed.
QByteArray decodedContent(GMimePart* part) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (content == nullptr)
        return {};
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    if (g_mime_data_wrapper_write_to_stream(content, out.get()) < 0)
        return {};
    return streamBytes(out.get());
}

QString convert(const QByteArray& bytes, const char* from) {
    gsize written = 0;
    GError* error = nullptr;
    gchar* converted =
        g_convert(bytes.constData(), bytes.size(), "UTF-8", from, nullptr, &written, &error);
    if (converted == nullptr) {
        g_clear_error(&error);
        return QString();
    }
    const QString result = QString::fromUtf8(converted, static_cast<qsizetype>(written));
    g_free(converted);
    return result;
}

// Text of a part in its declared character set. Without a usable declaration, valid UTF-8 is
// taken as such and anything else as Windows Latin-1, the usual undeclared 8-bit text.
QString toUnicode(const QByteArray& bytes, const char* charset) {
    if (bytes.isEmpty())
        return QString();
    if (charset != nullptr && *charset != '\0') {
        const char* name = g_mime_charset_iconv_name(charset);
        if (g_ascii_strcasecmp(name, "UTF-8") == 0 || g_ascii_strcasecmp(name, "UTF8") == 0)
            return QString::fromUtf8(bytes);
        const QString converted = convert(bytes, name);
        if (!converted.isNull())
            return converted;
    }
    if (g_utf8_validate(bytes.constData(), bytes.size(), nullptr))
        return QString::fromUtf8(bytes);
    const QString converted = convert(bytes, "WINDOWS-1252");
    return converted.isNull() ? QString::fromLatin1(bytes) : converted;
}

QStringList addressTexts(InternetAddressList* list) {
    QStringList result;
    if (list == nullptr)
        return result;
    for (int i = 0; i < internet_address_list_length(list); ++i) {
        const QString text = takeGChar(
            internet_address_to_string(internet_address_list_get_address(list, i), nullptr, FALSE));
        if (!text.isEmpty())
            result.append(text);
    }
    return result;
}

bool isType(GMimeObject* object, const char* type, const char* subtype) {
    GMimeContentType* contentType = g_mime_object_get_content_type(object);
    return contentType != nullptr && g_mime_content_type_is_type(contentType, type, subtype);
}

QString inlineImageType(GMimeObject* object) {
    static const char* const kTypes[] = {"png", "jpeg", "gif", "webp", "bmp"};
    for (const char* subtype : kTypes)
        if (isType(object, "image", subtype))
            return QStringLiteral("image/") + QLatin1String(subtype);
    if (isType(object, "image", "jpg") || isType(object, "image", "pjpeg"))
        return QStringLiteral("image/jpeg");
    return QString();
}

struct Bodies {
    QStringList html;
    QStringList plain;
};

class Walker {
public:
    explicit Walker(EmailMessage& message)
        : m_message(message) {}

    void walk(GMimeObject* object, Bodies& bodies, int depth) {
        if (object == nullptr || depth > kMaximumDepth)
            return;
        if (GMIME_IS_MULTIPART(object))
            walkMultipart(GMIME_MULTIPART(object), bodies, depth);
        else if (GMIME_IS_MESSAGE_PART(object))
            addAttachedMessage(GMIME_MESSAGE_PART(object));
        else if (GMIME_IS_PART(object))
            addPart(GMIME_PART(object), bodies);
    }

private:
    void walkMultipart(GMimeMultipart* multipart, Bodies& bodies, int depth) {
        const int count = g_mime_multipart_get_count(multipart);
        if (!isType(GMIME_OBJECT(multipart), "multipart", "alternative")) {
            for (int i = 0; i < count; ++i)
                walk(g_mime_multipart_get_part(multipart, i), bodies, depth + 1);
            return;
        }
        // Alternatives say the same thing: one HTML and one plain version are kept.
        Bodies chosen;
        for (int i = 0; i < count; ++i) {
            Bodies alternative;
            walk(g_mime_multipart_get_part(multipart, i), alternative, depth + 1);
            if (chosen.html.isEmpty())
                chosen.html = alternative.html;
            if (chosen.plain.isEmpty())
                chosen.plain = alternative.plain;
        }
        bodies.html += chosen.html;
        bodies.plain += chosen.plain;
    }

    void addPart(GMimePart* part, Bodies& bodies) {
        GMimeObject* object = GMIME_OBJECT(part);
        const char* disposition = g_mime_object_get_disposition(object);
        const bool attached =
            disposition != nullptr && g_ascii_strcasecmp(disposition, "attachment") == 0;
        const QString filename = fromGChar(g_mime_part_get_filename(part));
        const bool html = isType(object, "text", "html");
        const bool plain = isType(object, "text", "plain");
        if ((html || plain) && !attached && filename.isEmpty()) {
            const QString text = toUnicode(
                decodedContent(part), g_mime_object_get_content_type_parameter(object, "charset"));
            (html ? bodies.html : bodies.plain).append(text);
            return;
        }
        const QString contentId = fromGChar(g_mime_object_get_content_id(object));
        const QString imageType = inlineImageType(object);
        if (!attached && !contentId.isEmpty() && !imageType.isEmpty()) {
            m_message.inlineImages.insert(contentId, {imageType, decodedContent(part), filename});
            return;
        }
        m_message.attachments.append({filename, decodedContent(part)});
    }

    void addAttachedMessage(GMimeMessagePart* part) {
        GMimeObject* object = GMIME_OBJECT(part);
        GMimeMessage* inner = g_mime_message_part_get_message(part);
        QString filename =
            fromGChar(g_mime_object_get_content_disposition_parameter(object, "filename"));
        if (filename.isEmpty())
            filename = fromGChar(g_mime_object_get_content_type_parameter(object, "name"));
        if (filename.isEmpty() && inner != nullptr) {
            QString subject = fromGChar(g_mime_message_get_subject(inner));
            subject.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!subject.isEmpty())
                filename = subject + QStringLiteral(".eml");
        }
        if (filename.isEmpty())
            filename = QStringLiteral("message.eml");
        QByteArray data;
        if (inner != nullptr) {
            GPtr<GMimeStream> out(g_mime_stream_mem_new());
            if (g_mime_object_write_to_stream(GMIME_OBJECT(inner), nullptr, out.get()) >= 0)
                data = streamBytes(out.get());
        }
        m_message.attachments.append({filename, data});
    }

    EmailMessage& m_message;
};

Error loadError(const QString& path, const QString& reason) {
    return makeError(kEmailErrorDomain, 1,
                     QStringLiteral("“%1” could not be read as an e-mail message: %2.")
                         .arg(QFileInfo(path).fileName(), reason),
                     {{QStringLiteral("path"), path}, {QStringLiteral("reason"), reason}});
}

Result<EmailMessage> load(const QString& path) {
    initialiseGMime();
    GError* error = nullptr;
    GPtr<GMimeStream> stream(
        g_mime_stream_fs_open(QFile::encodeName(path).constData(), O_RDONLY, 0, &error));
    if (!stream) {
        const QString reason = error != nullptr ? QString::fromUtf8(error->message)
                                                : QString::fromLocal8Bit(std::strerror(errno));
        g_clear_error(&error);
        return loadError(path, reason);
    }
    // Raw 8-bit header text: UTF-8 when it is valid, else Windows Latin-1. The options outlive
    // the message, which may refer to them.
    const std::unique_ptr<GMimeParserOptions, void (*)(GMimeParserOptions*)> options(
        g_mime_parser_options_new(), g_mime_parser_options_free);
    const char* fallback[] = {"UTF-8", "WINDOWS-1252", nullptr};
    g_mime_parser_options_set_fallback_charsets(options.get(), fallback);
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), options.get()));
    if (!message)
        return loadError(path, QStringLiteral("the file holds no message"));
    GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message.get()));
    bool hasHeader = false;
    for (const char* name : kMessageHeaders)
        hasHeader = hasHeader || (headers != nullptr && g_mime_header_list_contains(headers, name));
    if (!hasHeader)
        return loadError(path, QStringLiteral("the file has no message headers"));

    EmailMessage result;
    result.from = addressTexts(g_mime_message_get_from(message.get())).join(QStringLiteral(", "));
    result.subject = fromGChar(g_mime_message_get_subject(message.get()));
    result.date = fromGChar(g_mime_object_get_header(GMIME_OBJECT(message.get()), "Date"));
    result.to = addressTexts(g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_TO));
    result.cc = addressTexts(g_mime_message_get_addresses(message.get(), GMIME_ADDRESS_TYPE_CC));
    Bodies bodies;
    Walker(result).walk(g_mime_message_get_mime_part(message.get()), bodies, 0);
    result.htmlBody = bodies.html.join(QLatin1Char('\n'));
    result.plainBody = bodies.plain.join(QLatin1Char('\n'));
    return result;
}

const MailReaderModule kTable{&load};

} // namespace

const void* modules::table() {
    return &kTable;
}

} // namespace sv
