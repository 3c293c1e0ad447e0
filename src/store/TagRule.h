#pragma once

// A rule that tags matching uploads automatically. Each kind condition (image, screenshot,
// landing page) is ignored while its ignore flag is set, else requires the value.

#include "store/Upload.h"

#include <QString>

namespace sv {

// What a rule looks at of an upload, its texts lowered once (for matching many rules).
struct TagRuleSubject {
    bool hasFilename = false;
    QString lowerFilename;
    QString lowerExtension; // the part after the last dot of the last path component
    bool isImage = false;
    bool isScreenshot = false;
    bool hasLandingPage = false;

    TagRuleSubject() = default;
    explicit TagRuleSubject(const Upload& upload);
    TagRuleSubject(const QString& originalFilename, bool isImage, bool isScreenshot,
                   bool hasLandingPage);
};

struct TagRule {
    QString identifier; // 16 random letters and digits
    QString extension;  // without a leading dot
    QString filename;
    bool isImage = false;
    bool isScreenshot = false;
    bool isLandingPage = false;
    bool ignoreIsImage = true;
    bool ignoreIsScreenshot = true;
    bool ignoreIsLandingPage = true;
    QString tag; // identifier of the rule's tag; empty when it has none

    qint64 rowId = 0;

    bool operator==(const TagRule&) const = default;

    // True when at least one condition is active and every active one holds for the upload.
    bool matches(const Upload& upload) const;
};

// A rule readied for matching many uploads: its texts lowered once. Matches as TagRule::matches.
class TagRuleMatcher {
public:
    explicit TagRuleMatcher(const TagRule& rule);
    bool matches(const TagRuleSubject& subject) const;

private:
    QString m_extension; // lowered; empty for no condition
    QString m_filename;  // lowered; empty for no condition
    bool m_isImage, m_isScreenshot, m_isLandingPage;
    bool m_ignoreIsImage, m_ignoreIsScreenshot, m_ignoreIsLandingPage;
};

} // namespace sv
