#include "store/services/FilenameTemplate.h"

#include "platform/Crypto.h"
#include "platform/Log.h"
#include "store/services/RandomString.h"
#include "store/services/StringExtensions.h"

#include <QTextBoundaryFinder>
#include <QUuid>

namespace sv {
namespace {

const QString kFilename = QStringLiteral("%filename%");
const QString kFilenameAscii = QStringLiteral("%filename-ascii%");
const QString kFilenameLower = QStringLiteral("%filename-lower%");
const QString kMnemonic = QStringLiteral("%mnemonic%");
const QString kUuid = QStringLiteral("%uuid%");
const QString kUnixTimestamp = QStringLiteral("%unix-timestamp%");

struct RandomToken {
    QString token;
    qsizetype length;
};
const RandomToken kRandomTokens[] = {{QStringLiteral("%random-5%"), 5},
                                     {QStringLiteral("%random-10%"), 10},
                                     {QStringLiteral("%random-25%"), 25},
                                     {QStringLiteral("%random-50%"), 50}};

struct DateToken {
    QString token;
    QString pattern;
};
const DateToken kDateTokens[] = {
    {QStringLiteral("%y-m-d-h-m-s%"), QStringLiteral("yyyy-MM-dd-HH-mm-ss")},
    {QStringLiteral("%year%"), QStringLiteral("yyyy")},
    {QStringLiteral("%month%"), QStringLiteral("MM")},
    {QStringLiteral("%day%"), QStringLiteral("dd")},
    {QStringLiteral("%hour%"), QStringLiteral("HH")},
    {QStringLiteral("%min%"), QStringLiteral("mm")},
    {QStringLiteral("%sec%"), QStringLiteral("ss")},
};

constexpr qsizetype kFallbackLength = 10; // random stem for a template that expands to nothing
constexpr qsizetype kMaxKeptSuffix = 128; // longer "extensions" (bytes) give way to the name

// Each occurrence gets its own value; the search goes on after the inserted text, so a value
// can never be expanded again.
template <typename Make> void replaceEach(QString& text, const QString& token, Make make) {
    qsizetype from = 0;
    while ((from = text.indexOf(token, from)) >= 0) {
        const QString value = make();
        text.replace(from, token.size(), value);
        from += value.size();
    }
}

qsizetype utf8Size(const QString& text) {
    return text.toUtf8().size();
}

// The longest start of `text` that fits in `bytes` UTF-8 bytes and ends between two
// user-perceived characters, so no letter loses its accent and no pair of surrogates is split.
QString leadingBytes(const QString& text, qsizetype bytes) {
    if (utf8Size(text) <= bytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype used = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        const qsizetype size = QStringView(text).mid(end, next - end).toUtf8().size();
        if (used + size > bytes)
            break;
        used += size;
        end = next;
    }
    return text.left(end);
}

// A stem that is empty or only dots would make a hidden file, "." or "..".
bool isUsableStem(const QString& stem) {
    for (QChar c : stem)
        if (c != QLatin1Char('.'))
            return true;
    return false;
}

QString fallbackStem() {
    const QString random = randomAlphanumericString(kFallbackLength);
    return random.isEmpty() ? QStringLiteral("file") : random;
}

QString trimDots(QString text) {
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString randomWord(const QStringList& words) {
    const std::optional<quint32> index = crypto::randomUniform(quint32(words.size()));
    return index ? words.at(qsizetype(*index)) : QStringLiteral("-");
}

void expandMnemonics(QString& text, const FilenameTemplate::Environment& environment) {
    if (!text.contains(kMnemonic))
        return;
    const std::optional<QStringList> words =
        environment.words ? environment.words() : std::optional<QStringList>();
    if (!words || words->isEmpty()) {
        SV_LOG_ERROR(words ? QStringLiteral("The mnemonic word list is empty")
                           : QStringLiteral("Failed to read mnemonic file!"));
        text.replace(kMnemonic, QStringLiteral("-"));
        return;
    }
    replaceEach(text, kMnemonic, [&] { return randomWord(*words); });
}

void expandTimes(QString& text, const FilenameTemplate::Environment& environment) {
    bool any = text.contains(kUnixTimestamp);
    for (const DateToken& d : kDateTokens)
        any = any || text.contains(d.token);
    if (!any)
        return;
    const QDateTime now = environment.now ? environment.now() : QDateTime::currentDateTime();
    // Division truncates toward zero, as the timestamp is defined.
    text.replace(kUnixTimestamp, QString::number(now.toMSecsSinceEpoch() / 1000));
    // Qt's format strings are Gregorian with ASCII digits: "yyyy" is the calendar year.
    for (const DateToken& d : kDateTokens)
        if (text.contains(d.token))
            text.replace(d.token, now.toString(d.pattern));
}

struct Split {
    QString base;
    QString extension; // appended after a dot unless the name is a landing-page name
    QString kept;      // appended even to a landing-page name (".tar" of a double extension)
};

// A landing-page name has had its last extension taken off by the caller, who appends it again;
// a ".tar" left at its end is the first half of a double extension and stays in the name.
Split splitName(const QString& name, const std::optional<QString>& extension, bool landing) {
    Split split;
    if (extension) {
        split.base = name;
        split.extension = *extension;
        while (split.extension.startsWith(QLatin1Char('.')))
            split.extension.remove(0, 1);
        if (FilenameTemplate::isTarCompression(split.extension) && split.base.size() > 4 &&
            split.base.endsWith(QLatin1String(".tar"), Qt::CaseInsensitive)) {
            const QString tar = split.base.right(4);
            split.base.chop(4);
            if (landing)
                split.kept = tar;
            else
                split.extension = tar.mid(1) + QLatin1Char('.') + split.extension;
        }
        return split;
    }
    const FilenameTemplate::NameParts parts = FilenameTemplate::splitExtension(name);
    split.base = parts.base;
    split.extension = parts.extension;
    if (landing && split.extension.compare(QLatin1String("tar"), Qt::CaseInsensitive) == 0)
        split.kept = QLatin1Char('.') + split.extension;
    return split;
}

} // namespace

const QStringList& FilenameTemplate::tokens() {
    static const QStringList list = [] {
        QStringList out{kFilename, kFilenameAscii, kFilenameLower, kMnemonic, kUuid};
        for (const RandomToken& r : kRandomTokens)
            out << r.token;
        out << kUnixTimestamp;
        for (const DateToken& d : kDateTokens)
            out << d.token;
        return out;
    }();
    return list;
}

bool FilenameTemplate::containsToken(const QString& text) {
    for (const QString& token : tokens())
        if (text.contains(token))
            return true;
    return false;
}

QString FilenameTemplate::expand(const QString& name, const QString& config, bool isLandingPageName,
                                 const std::optional<QString>& extension,
                                 const Environment& environment) {
    QString text = config;
    if (!containsToken(text)) {
        SV_LOG_INFO(QStringLiteral("Filename %1 is static, and thus a problem. Adding some "
                                   "randomness\u2026")
                        .arg(config));
        text = text.isEmpty() ? kFilename : text + QStringLiteral("-%random-5%");
    }
    const Split split = splitName(name, extension, isLandingPageName);

    text.replace(kFilename, split.base);
    text.replace(kFilenameAscii, foldToAscii(split.base));
    text.replace(kFilenameLower, split.base.toLower());
    expandMnemonics(text, environment);
    replaceEach(text, kUuid, [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); });
    for (const RandomToken& r : kRandomTokens)
        replaceEach(text, r.token, [&] { return randomAlphanumericString(r.length); });
    expandTimes(text, environment);

    QString stem = StringExtensions::slugalize(text, environment.replacement);
    if (!isUsableStem(stem))
        stem = fallbackStem();
    const QString ext =
        trimDots(StringExtensions::slugalize(split.extension, environment.replacement));
    if (isLandingPageName) {
        // The caller appends the extension itself; the room for it is kept all the same, so
        // the name it makes still fits.
        const QString& given = split.extension;
        const qsizetype added = given.isEmpty() ? 0 : 1 + std::max(utf8Size(given), utf8Size(ext));
        return fitStem(stem, utf8Size(split.kept) + added) + split.kept;
    }
    // An "extension" too long to leave room for a name gives way to it.
    if (1 + utf8Size(ext) > kMaxKeptSuffix && utf8Size(stem) + 1 + utf8Size(ext) > kMaxNameBytes)
        return fitStem(stem, 0);
    return fitName(stem, ext);
}

QString FilenameTemplate::fitStem(const QString& stem, qsizetype reservedBytes) {
    if (utf8Size(stem) + reservedBytes <= kMaxNameBytes)
        return stem;
    QString cut = leadingBytes(stem, std::max<qsizetype>(kMaxNameBytes - reservedBytes, 0));
    if (!isUsableStem(cut))
        cut = leadingBytes(fallbackStem(), std::max<qsizetype>(kMaxNameBytes - reservedBytes, 1));
    return cut;
}

QString FilenameTemplate::fitStemBeside(const QString& stem, const QString& extension) {
    return fitStem(stem, extension.isEmpty() ? 0 : 1 + utf8Size(extension));
}

QString FilenameTemplate::fitName(const QString& stem, const QString& extension) {
    // Cut the name, not the extension, so the file keeps its type.
    return withExtension(fitStemBeside(stem, extension), extension);
}

QString FilenameTemplate::withExtension(const QString& name, const QString& extension) {
    return extension.isEmpty() ? name : name + QLatin1Char('.') + extension;
}

FilenameTemplate::NameParts FilenameTemplate::splitExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {name, QString()};
    NameParts parts{name.left(dot), name.mid(dot + 1)};
    if (isTarCompression(parts.extension) && parts.base.size() > 4 &&
        parts.base.endsWith(QLatin1String(".tar"), Qt::CaseInsensitive)) {
        parts.extension = parts.base.right(3) + QLatin1Char('.') + parts.extension;
        parts.base.chop(4);
    }
    return parts;
}

bool FilenameTemplate::isTarCompression(const QString& extension) {
    static const QStringList suffixes{
        QStringLiteral("gz"), QStringLiteral("bz2"), QStringLiteral("xz"),   QStringLiteral("zst"),
        QStringLiteral("lz"), QStringLiteral("lz4"), QStringLiteral("lzma"), QStringLiteral("z")};
    return suffixes.contains(extension, Qt::CaseInsensitive);
}

QString FilenameTemplate::foldToAscii(const QString& text) {
    // Compatibility decomposition folds width (full-width letters) and splits off diacritics.
    QString folded;
    for (const char32_t c : text.normalized(QString::NormalizationForm_KD).toUcs4())
        if (!QChar::isMark(c))
            folded.append(QString::fromUcs4(&c, 1));
    folded = folded.toCaseFolded();
    QString out;
    for (QChar c : folded)
        if (c.unicode() < 128)
            out.append(c);
    return out;
}

} // namespace sv
