#include "upload/LandingPageFiller.h"

#include "platform/Log.h"
#include "store/services/FilenameTemplate.h"
#include "store/services/PDFHelper.h"
#include "upload/CssSanitizer.h"
#include "upload/PageContexts.h"
#include "upload/StagingCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

namespace sv {

namespace {

QString encryptionNotice() {
    return QStringLiteral("<div id='encryption-notice'>This file is encrypted and can") +
           QChar(0x2019) +
           QStringLiteral("t be previewed. It will be decrypted automatically when you "
                          "download it.</div>");
}

QString imageFragment(const QString& escapedSource) {
    return QStringLiteral("<div class=\"imagePreview\"><img src=\"%1\" alt=\"Preview\" "
                          "class=\"img-thumbnail\" "
                          "/></div>")
        .arg(escapedSource);
}

// Every address the page names goes through here.
QString attributeUrl(const QString& url) {
    return LandingPageFiller::escapeHtml(
        LandingPageFiller::safeUrl(LandingPageFiller::withoutDecryptionKey(url)));
}

QString pdfFragment(const QString& source) {
    if (source.isEmpty())
        return {};
    const QImage page = PDFHelper::generatePDFPreviewFrom(source, 0, QSizeF(500, 500));
    if (page.isNull())
        return {};
    const auto uri = PDFHelper::base64EncodedImage(page, BitmapFileType::JPEG);
    if (!uri || uri->isEmpty())
        return {};
    // Made here from the encoder's output, so it needs no link check; Base64 needs no escaping.
    return imageFragment(*uri);
}

QString fileSize(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        SV_LOG_WARNING(QStringLiteral("Landing page: no size for %1").arg(path));
        return {};
    }
    return LandingPageFiller::formatByteCount(info.size());
}

QString trimmedNumber(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

Error stagingError(int code, const QString& message, const QString& informative,
                   const QString& path) {
    return makeError(
        kAppErrorDomain, code, message,
        {{StagingCopy::kInformativeText, informative}, {QStringLiteral("path"), path}});
}

} // namespace

QString LandingPageFiller::escapeHtml(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString LandingPageFiller::withoutDecryptionKey(const QString& url) {
    // Up to the next path, query or fragment delimiter: a link built from one that already
    // carried the key ("…/page#dec=KEY/file.enc") keeps its path.
    static const QRegularExpression fragment(QStringLiteral("#dec=[^/?#]*"));
    QString out = url;
    out.remove(fragment);
    return out;
}

QString LandingPageFiller::safeUrl(const QString& url) {
    // Browsers drop controls and spaces around a link and tabs and line breaks inside it
    // ("java\tscript:"), so the scheme is judged on the text without them.
    QString squeezed;
    for (const QChar c : url.trimmed())
        if (c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            squeezed += c;
    const qsizetype end = squeezed.indexOf(QRegularExpression(QStringLiteral("[:/?#\\\\]")));
    if (end < 0 || squeezed.at(end) != QLatin1Char(':'))
        return url; // relative
    const QString scheme = squeezed.left(end).toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.trimmed();
    // Any other scheme ("javascript:", "data:") or a name such as "Shot12:30.png": the prefix
    // makes it a path next to the page, which no browser runs.
    return QStringLiteral("./") + url.trimmed();
}

QString LandingPageFiller::formatByteCount(qint64 bytes) {
    if (bytes <= 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 5) {
        value /= 1024.0;
        ++unit;
    }
    // Kilobytes whole, megabytes to one decimal, larger units to two.
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    return QStringLiteral("%1 %2").arg(trimmedNumber(value, decimals), QLatin1String(units[unit]));
}

QString LandingPageFiller::previewMarkup(const LandingPageInput& in) {
    const QString& e = in.extension;
    const QString lower = e.toLower();
    if (in.encrypted)
        return encryptionNotice();
    if (in.isImage)
        return imageFragment(attributeUrl(in.imageSource));
    if (e == QLatin1String("pdf"))
        return pdfFragment(in.previewSource);
    const QString media = attributeUrl(in.mediaSource);
    if (e == QLatin1String("txt"))
        return QStringLiteral("<div class=\"imagePreview\"><iframe src=\"%1\" alt=\"Preview\" "
                              "class=\"img-thumbnail\" /></iframe></div>")
            .arg(media);
    const QString video =
        QStringLiteral("<div class=\"imagePreview\"><video controls><source src=\"%1\" "
                       "type=\"video/%2\"></video></div>");
    if (lower == QLatin1String("mp4") || lower == QLatin1String("webm"))
        return video.arg(media, escapeHtml(e));
    if (lower == QLatin1String("mov"))
        return video.arg(media, QStringLiteral("mp4"));
    const QString audioExt = in.audioAnyCase ? lower : e;
    if (in.audioPreview && (audioExt == QLatin1String("mp3") || audioExt == QLatin1String("wav") ||
                            audioExt == QLatin1String("aiff")))
        return QStringLiteral("<div class=\"imagePreview\"><audio controls><source src=\"%1\" "
                              "type=\"audio/%2\"></audio></div>")
            .arg(media, escapeHtml(e));
    if (in.codePreview)
        return QStringLiteral("<div class=\"imagePreview\">%1</div>").arg(in.codePreviewHtml);
    return {};
}

namespace {

// What a placeholder stands for: words, a link (already made safe as a link) or the preview's
// markup.
struct Value {
    enum class Kind { Words, Link, Markup } kind;
    QString text;
};

const QRegularExpression& placeholderPattern() {
    static const QRegularExpression placeholder(QStringLiteral(
        "__(FILESIZE|FILENAME|PATH|FILETYPE|SHAREDATE|UNIXSHAREDATE|PREVIEWURL|LANDINGPAGEURL|"
        "PREVIEW)__"));
    return placeholder;
}

// The text with each placeholder replaced by what `value` makes of it, in one pass: a value
// is never read as a placeholder itself.
template <typename Make> QString replaced(QStringView text, Make make) {
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    auto it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += text.mid(from, match.capturedStart() - from);
        out += make(match.captured(1));
        from = match.capturedEnd();
    }
    out += text.mid(from);
    return out;
}

// Safe in an attribute's value; an unquoted one also ends at spaces, so these are references.
QString attributeText(const QString& text, QChar quote) {
    const QString escaped = LandingPageFiller::escapeHtml(text);
    if (!quote.isNull())
        return escaped;
    QString out;
    for (const QChar c : escaped) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r') || c == QLatin1Char('\f') || c == QLatin1Char('=') ||
            c == QLatin1Char('`'))
            out += QStringLiteral("&#%1;").arg(c.unicode());
        else
            out += c;
    }
    return out;
}

// Words in a script (an on… attribute): letters, digits and "_.,-" as they are, anything
// else as a \u escape, which reads as the same character inside a string and as nothing that
// runs outside one.
QString scriptText(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '_' || u == '.' || u == ',' || u == '-')
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out;
}

// Inside a tag, outside any value: only what an attribute's name may hold.
QString nameText(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            u == '_' || u == '.' || u == '-')
            out += c;
    }
    return out;
}

// A link attribute whose scheme a placeholder could decide (a placeholder before its first
// ":", "/", "?" or "#") is judged again once filled.
bool valueCanSetScheme(QStringView raw) {
    QString decoded;
    decodeAttribute(raw.toString(), &decoded);
    const QRegularExpressionMatch first = placeholderPattern().match(decoded);
    if (!first.hasMatch())
        return false;
    for (qsizetype i = 0; i < first.capturedStart(); ++i) {
        const QChar c = decoded.at(i);
        if (c == QLatin1Char(':') || c == QLatin1Char('/') || c == QLatin1Char('?') ||
            c == QLatin1Char('#') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

template <typename Lookup> QString urlAttribute(QStringView raw, QChar quote, Lookup lookup) {
    const QString filled = replaced(raw, [&](const QString& key) {
        const Value v = lookup(key);
        return attributeText(v.kind == Value::Kind::Link
                                 ? v.text
                                 : QString::fromLatin1(QUrl::toPercentEncoding(v.text)),
                             quote);
    });
    if (!valueCanSetScheme(raw))
        return filled;
    QString decoded;
    if (!decodeAttribute(filled, &decoded))
        return QStringLiteral("./") + filled; // a reference we do not read could hide a scheme
    const QString safe = LandingPageFiller::safeUrl(decoded);
    return safe == decoded ? filled : attributeText(safe, quote);
}

template <typename Lookup> QString styleAttribute(QStringView raw, QChar quote, Lookup lookup) {
    auto css = [&](const QString& key) { return CssSanitizer::escape(lookup(key).text); };
    QString decoded;
    if (!decodeAttribute(raw.toString(), &decoded))
        return QString();
    const QString filled = replaced(decoded, css);
    const QString kept = CssSanitizer::declarations(filled);
    if (kept == filled)
        return replaced(raw, [&](const QString& key) { return attributeText(css(key), quote); });
    return attributeText(kept, quote);
}

template <typename Lookup> QString styleSheet(QStringView raw, bool foreign, Lookup lookup) {
    // Inside svg and math the sheet's references are decoded: one that holds any is dropped.
    if (foreign && (raw.contains(QLatin1Char('&')) || raw.contains(QLatin1Char('<'))))
        return QString();
    const QString kept = CssSanitizer::styleSheet(
        replaced(raw, [&](const QString& key) { return CssSanitizer::escape(lookup(key).text); }));
    return kept.contains(QLatin1String("</style"), Qt::CaseInsensitive) ? QString() : kept;
}

} // namespace

QString LandingPageFiller::fill(const LandingPageInput& in) {
    const QString& page = in.templateHtml;
    // Each value is made once, when the page first asks for it; the dates read the clock once.
    std::optional<QString> size, name, path, type, date, unixDate, previewUrl, pageUrl, preview;
    const QDateTime now = in.now.value_or(QDateTime::currentDateTime());
    auto once = [](std::optional<QString>& slot, auto make) {
        if (!slot)
            slot = make();
        return *slot;
    };
    auto link = [](const QString& url) { return safeUrl(withoutDecryptionKey(url)); };
    auto value = [&](const QString& key) -> Value {
        using K = Value::Kind;
        if (key == QLatin1String("FILESIZE"))
            return {K::Words, once(size, [&] { return fileSize(in.fileToUpload); })};
        if (key == QLatin1String("FILENAME"))
            return {K::Words, once(name, [&] {
                        return in.fileName.isEmpty()
                                   ? FilenameTemplate::withExtension(in.baseName, in.extension)
                                   : in.fileName;
                    })};
        if (key == QLatin1String("PATH"))
            return {K::Link, once(path, [&] { return link(in.path); })};
        if (key == QLatin1String("FILETYPE"))
            return {K::Words, once(type, [&] {
                        if (in.typeIdentifier.isEmpty())
                            SV_LOG_WARNING(QStringLiteral("Unable to bridge UTI to NSString: %1")
                                               .arg(QStringLiteral("no type identifier")));
                        return in.typeIdentifier;
                    })};
        if (key == QLatin1String("SHAREDATE"))
            return {K::Words, once(date, [&] {
                        return QLocale::system().toString(now, QLocale::LongFormat);
                    })};
        if (key == QLatin1String("UNIXSHAREDATE"))
            return {K::Words, once(unixDate, [&] {
                        return QString::asprintf("%f", double(now.toMSecsSinceEpoch()) / 1000.0);
                    })};
        if (key == QLatin1String("PREVIEWURL"))
            return {K::Link, once(previewUrl, [&] { return link(in.previewUrl); })};
        if (key == QLatin1String("LANDINGPAGEURL"))
            return {K::Link, once(pageUrl, [&] { return link(in.landingPageUrl); })};
        return {K::Markup, once(preview, [&] { return previewMarkup(in); })};
    };

    // Each value is escaped for the place it lands in; the page's style is judged once
    // filled, so that no value can make it load from elsewhere.
    QString out;
    out.reserve(page.size());
    for (const PageStretch& stretch : pageStretches(page)) {
        const QStringView raw = QStringView(page).mid(stretch.begin, stretch.end - stretch.begin);
        const QChar quote = stretch.quote;
        switch (stretch.context) {
        case PageContext::Text:
            out += replaced(raw, [&](const QString& key) {
                const Value v = value(key);
                return v.kind == Value::Kind::Markup ? v.text : escapeHtml(v.text);
            });
            break;
        case PageContext::EscapedText:
        case PageContext::Comment:
        case PageContext::RawText:
            out += replaced(raw, [&](const QString& key) { return escapeHtml(value(key).text); });
            break;
        case PageContext::Tag:
            out += replaced(raw, [&](const QString& key) { return nameText(value(key).text); });
            break;
        case PageContext::Attribute:
            out += replaced(
                raw, [&](const QString& key) { return attributeText(value(key).text, quote); });
            break;
        case PageContext::HandlerAttribute:
            out += replaced(raw, [&](const QString& key) {
                return attributeText(scriptText(value(key).text), quote);
            });
            break;
        case PageContext::UrlAttribute:
            out += urlAttribute(raw, quote, value);
            break;
        case PageContext::StyleAttribute:
            out += styleAttribute(raw, quote, value);
            break;
        case PageContext::StyleSheet:
        case PageContext::ForeignStyleSheet:
            out += styleSheet(raw, stretch.context == PageContext::ForeignStyleSheet, value);
            break;
        }
    }
    return out;
}

QString LandingPageFiller::folderNotCreatedText() {
    return QStringLiteral(
        "Please disable upload landing pages to work around this error, or reinstall Skyvessel. "
        "Most probably, a reboot will fix this issue. (Error: Sandbox denied access to "
        "temoporary folder.)");
}

QString LandingPageFiller::branchFolderNotCreatedText() {
    return QStringLiteral(
        "Please disable upload landing pages to work around this error, or reinstall Skyvessel. "
        "(Error: Sandbox denied access to temoporary folder.)");
}

Result<LandingPageStaging> LandingPageFiller::stage(const QString& page,
                                                    const QString& fileToUpload,
                                                    const QString& folderName,
                                                    const QString& baseName,
                                                    const QString& extension,
                                                    const QString& folderNotCreated) {
    const QString createMessage = QStringLiteral("Unable to create temporary folder");
    const QString createText =
        folderNotCreated.isEmpty() ? folderNotCreatedText() : folderNotCreated;
    const QString copyText = QStringLiteral(
        "Please disable upload landing pages to work around this error, or reinstall Skyvessel.");

    const QString root = StagingCopy::folder();
    if (root.isEmpty() || !StagingCopy::isPlainName(folderName))
        return stagingError(1, createMessage, createText, folderName);
    const QString folder = QStringLiteral("%1/%2").arg(root, folderName);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        SV_LOG_INFO(
            QStringLiteral("error: %1").arg(QStringLiteral("cannot create %1").arg(folder)));
        return stagingError(1, createMessage, createText, folder);
    }

    // The page's folder is this upload's own: whatever lies in it is a leftover.
    auto copy = StagingCopy::make(fileToUpload, folder,
                                  FilenameTemplate::withExtension(baseName, extension), copyText,
                                  StagingCopy::Occupant::Replace);
    if (!copy)
        return copy.error();
    const QString filePath = copy->path;

    const QString pagePath = folder + QStringLiteral("/index.html");
    QSaveFile out(pagePath);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(page.toUtf8());
        out.commit(); // a failed write leaves no page; the transfer then reports it
    }
    return LandingPageStaging{folder + QLatin1Char('/'), filePath, pagePath};
}

} // namespace sv
