#pragma once

// Turns a landing-page design into the page for one upload: fills the placeholders with facts
// about the file and its links, inserts the preview fragment chosen by the file's kind, and
// stages the page and a copy of the file in the staging folder for the branch to upload.
// Every value is escaped for where it lands (text, an attribute, a link, a handler, style; see
// PageContexts.h), links keep only http, https or relative forms and never a decryption key
// (the page is published; only the link handed to the user carries the key), and the text is
// filled in one pass, so a value is never read as a placeholder itself. The page's style is
// judged once filled (CssSanitizer), so that no value makes it load from elsewhere.

#include "platform/Error.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace sv {

// What the branch puts into the page. The location values differ per connection family; an
// empty value fills its placeholder with nothing.
struct LandingPageInput {
    QString templateHtml;
    QString baseName;       // the prepared remote name without extension
    QString extension;      // the final extension ("pdf.enc" for an encrypted PDF)
    QString fileName;       // "__FILENAME__"; baseName "." extension when empty
    QString fileToUpload;   // its size fills "__FILESIZE__"
    QString previewSource;  // the converted file before encryption (the PDF preview)
    QString typeIdentifier; // "__FILETYPE__"
    QString path;           // "__PATH__"
    QString previewUrl;     // "__PREVIEWURL__"
    QString landingPageUrl; // "__LANDINGPAGEURL__"
    QString imageSource;    // the picture preview's source
    QString mediaSource;    // the text frame's, video's and audio's source
    bool encrypted = false;
    bool isImage = false;
    bool codePreview = false;
    QString codePreviewHtml;      // the prepared, escaped code block (may be empty)
    bool audioAnyCase = false;    // the older SCP connections take "MP3" too
    bool audioPreview = true;     // false where the family has no audio fragment
    std::optional<QDateTime> now; // the share date; the clock when unset
};

// Where the staging put the files.
struct LandingPageStaging {
    QString folder;   // the staging folder with a trailing "/" (the upload's temporary path)
    QString filePath; // the copy of the file to upload
    QString pagePath; // the filled page, "index.html"
};

class LandingPageFiller {
public:
    LandingPageFiller() = delete;

    // The filled page. Never fails: a value that cannot be obtained is filled with nothing.
    static QString fill(const LandingPageInput& input);
    // The "__PREVIEW__" fragment alone.
    static QString previewMarkup(const LandingPageInput& input);

    // The informative texts of a page folder that cannot be made: the service's own, and the
    // shorter one of the branches that word it so (the object stores, the WebDAV family).
    static QString folderNotCreatedText();
    static QString branchFolderNotCreatedText();

    // Creates <staging folder>/<folderName>/ with a copy of the file and the page as
    // "index.html". The errors carry the alert's text as `message` and its informative text
    // under info "informativeText"; a folder that cannot be made says `folderNotCreated`
    // (folderNotCreatedText() when empty).
    static Result<LandingPageStaging> stage(const QString& page, const QString& fileToUpload,
                                            const QString& folderName, const QString& baseName,
                                            const QString& extension,
                                            const QString& folderNotCreated = {});

    // `url` with every "#dec=" fragment and its key taken out.
    static QString withoutDecryptionKey(const QString& url);
    // "&", the double quote, "'", ">" and "<" as entities: safe in text and quoted attributes.
    static QString escapeHtml(const QString& text);
    // The link when it is http, https or relative; anything that a browser would read as
    // another scheme ("javascript:…", or a name like "Shot12:30.png") gets "./" in front, which
    // keeps it a path next to the page.
    static QString safeUrl(const QString& url);
    // The byte count in 1,024-based units: "Zero KB", "1 byte", "512 bytes", "175 KB", "1.5 MB".
    static QString formatByteCount(qint64 bytes);
};

} // namespace sv
