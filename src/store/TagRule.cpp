#include "store/TagRule.h"

namespace sv {
namespace {

// The part after the last dot of the last path component; "" for "png" or ".png"-less names.
QString pathExtension(const QString& name) {
    const QString last = name.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    return last.mid(dot + 1);
}

} // namespace

TagRuleSubject::TagRuleSubject(const QString& originalFilename, bool image, bool screenshot,
                               bool landingPage)
    : hasFilename(!originalFilename.isEmpty())
    , lowerFilename(originalFilename.toLower())
    , lowerExtension(pathExtension(originalFilename).toLower())
    , isImage(image)
    , isScreenshot(screenshot)
    , hasLandingPage(landingPage) {}

TagRuleSubject::TagRuleSubject(const Upload& upload)
    : TagRuleSubject(upload.originalFilename, upload.isImage, upload.isScreenshot,
                     !upload.landingPageFolder.isEmpty()) {}

TagRuleMatcher::TagRuleMatcher(const TagRule& rule)
    : m_extension(rule.extension.toLower())
    , m_filename(rule.filename.toLower())
    , m_isImage(rule.isImage)
    , m_isScreenshot(rule.isScreenshot)
    , m_isLandingPage(rule.isLandingPage)
    , m_ignoreIsImage(rule.ignoreIsImage)
    , m_ignoreIsScreenshot(rule.ignoreIsScreenshot)
    , m_ignoreIsLandingPage(rule.ignoreIsLandingPage) {}

bool TagRuleMatcher::matches(const TagRuleSubject& subject) const {
    bool anyActive = false;
    if (!m_extension.isEmpty()) {
        anyActive = true;
        if (!subject.hasFilename || subject.lowerExtension != m_extension)
            return false;
    }
    if (!m_filename.isEmpty()) {
        anyActive = true;
        if (!subject.lowerFilename.contains(m_filename))
            return false;
    }
    if (!m_ignoreIsImage) {
        anyActive = true;
        if (subject.isImage != m_isImage)
            return false;
    }
    if (!m_ignoreIsScreenshot) {
        anyActive = true;
        if (subject.isScreenshot != m_isScreenshot)
            return false;
    }
    if (!m_ignoreIsLandingPage) {
        anyActive = true;
        if (subject.hasLandingPage != m_isLandingPage)
            return false;
    }
    return anyActive;
}

bool TagRule::matches(const Upload& upload) const {
    return TagRuleMatcher(*this).matches(TagRuleSubject(upload));
}

} // namespace sv
