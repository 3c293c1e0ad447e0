#pragma once

// The landing-page designs: the stored choice of design (globally and per connection), the
// built-in templates and the user's custom designs in the application folder, and the assets
// added to a page for encrypted uploads and code previews.

#include "platform/Error.h"

#include <QImage>
#include <QString>

namespace sv {

class VXLandingPageService {
public:
    VXLandingPageService() = delete;

    static void setLandingPageType(qint64 type);
    static void setLandingPageType(qint64 type, const QString& connection);
    static qint64 getLandingPageType();
    static qint64 getLandingPageTypeForConnection(const QString& connection);
    static void setCustomLandingPageType(qint64 index);
    static void setCustomLandingPageType(qint64 index, const QString& connection);
    static qint64 getCustomLandingPageType();
    static qint64 getCustomLandingPageType(const QString& connection);

    static void setName(const QString& name, qint64 index);
    static QString nameForCustomLandingPageType(qint64 index);

    static QString path();
    static QString pathWithType(qint64 index);
    static void saveCustomLandingPage(const QString& html);
    static void saveCustomLandingPage(const QString& html, qint64 index);
    // The same, reporting a failure; the design file is replaced as one step, so a failed or
    // interrupted save leaves the design that was there.
    static Status storeCustomLandingPage(const QString& html, qint64 index);
    static QString customLandingPage();
    static QString customLandingPageWithType(qint64 index);
    // The starting point of a custom design.
    static QString blankTemplate();
    // The built-in template 1 to 15; empty for any other number or a missing resource.
    static QString htmlForTemplate(qint64 type);
    static QString previewImagePathForCustomLandingPage(qint64 index);
    // The saved preview picture of a custom design; the "template-custom" picture when there is
    // none (or it cannot be read).
    static QImage previewImageForCustomLandingPage(qint64 index);
    // Stores the picture as PNG at the preview path, replacing the file as one step; a failure
    // leaves the picture that was there.
    static Status savePreviewImage(const QImage& image, qint64 index);
    // The picture shown for a custom design without a saved preview.
    static QImage templateCustomImage();

    // The script appended to the page of an encrypted upload ("" when it cannot be read).
    static QString decryptionScript();
    // The stylesheet and scripts that highlight a code preview, inlined from the system's
    // highlight.js package; "" when it is not installed (the preview then stays plain).
    static QString codeHighlightMarkup();

private:
    static QString resource(const QString& name);
};

} // namespace sv
