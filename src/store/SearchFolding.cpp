#include "store/SearchFolding.h"

#include <cstring>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <vector>

namespace sv::history {
namespace {

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QString foldForSearch(const QString& text) {
    if (text.isNull())
        return {};
    // ASCII folds to its lower case; most names take this path.
    if (isAscii(text))
        return text.toLower();
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    const int32_t length = int32_t(text.size());
    std::vector<UChar> decomposed(size_t(length) * 4 + 8);
    int32_t n = unorm2_normalize(nfd, source, length, decomposed.data(), int32_t(decomposed.size()),
                                 &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        decomposed.resize(size_t(n));
        n = unorm2_normalize(nfd, source, length, decomposed.data(), n, &status);
    }
    if (U_FAILURE(status))
        return text.toCaseFolded();
    std::vector<UChar> bare;
    bare.reserve(size_t(n));
    for (int32_t i = 0; i < n;) {
        UChar32 c;
        const int32_t start = i;
        U16_NEXT(decomposed.data(), i, n, c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        bare.insert(bare.end(), decomposed.data() + start, decomposed.data() + i);
    }
    std::vector<UChar> folded(bare.size() * 3 + 8);
    int32_t m = u_strFoldCase(folded.data(), int32_t(folded.size()), bare.data(),
                              int32_t(bare.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    return QString(reinterpret_cast<const QChar*>(folded.data()), m);
}

QString pathExtension(const QString& filename) {
    const qsizetype slash = filename.lastIndexOf(QLatin1Char('/'));
    const qsizetype start = slash + 1;
    const qsizetype dot = filename.lastIndexOf(QLatin1Char('.'));
    if (dot <= start || dot == filename.size() - 1)
        return QString(QLatin1String(""));
    return filename.mid(dot + 1);
}

bool containsBytes(std::string_view haystack, std::string_view needle) {
    if (needle.empty())
        return true;
    if (needle.size() > haystack.size())
        return false;
    // Names are short: find the first byte, then compare the rest there.
    const char* p = haystack.data();
    const char* const last = haystack.data() + (haystack.size() - needle.size());
    while (p <= last) {
        p = static_cast<const char*>(std::memchr(p, needle.front(), size_t(last - p) + 1));
        if (!p)
            return false;
        if (std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0)
            return true;
        ++p;
    }
    return false;
}

} // namespace sv::history
