#include "links/VXLandingPageService.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "store/ConnectionDefaults.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace sv {

namespace {
const QString kLandingPageType = QStringLiteral("LandingPageType");
const QString kCustomLandingPageType = QStringLiteral("CustomLandingPageType");

QString supportFolder() {
    auto folder = paths::applicationFolder();
    return folder ? *folder : QString();
}

QString readUtf8(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
} // namespace

void VXLandingPageService::setLandingPageType(qint64 type) {
    UserDefaults::standard().setInteger(kLandingPageType, type);
    UserDefaults::standard().synchronize();
}

void VXLandingPageService::setLandingPageType(qint64 type, const QString& connection) {
    ConnectionDefaults::standard().setInteger(type, kLandingPageType, connection);
    UserDefaults::standard().synchronize();
}

qint64 VXLandingPageService::getLandingPageType() {
    return UserDefaults::standard().integerForKey(kLandingPageType);
}

qint64 VXLandingPageService::getLandingPageTypeForConnection(const QString& connection) {
    return ConnectionDefaults::standard().integerForKey(kLandingPageType, connection);
}

void VXLandingPageService::setCustomLandingPageType(qint64 index) {
    UserDefaults::standard().setInteger(kCustomLandingPageType, index);
    UserDefaults::standard().synchronize();
}

void VXLandingPageService::setCustomLandingPageType(qint64 index, const QString& connection) {
    ConnectionDefaults::standard().setInteger(index, kCustomLandingPageType, connection);
    UserDefaults::standard().synchronize();
}

qint64 VXLandingPageService::getCustomLandingPageType() {
    return UserDefaults::standard().integerForKey(kCustomLandingPageType);
}

qint64 VXLandingPageService::getCustomLandingPageType(const QString& connection) {
    return ConnectionDefaults::standard().integerForKey(kCustomLandingPageType, connection);
}

void VXLandingPageService::setName(const QString& name, qint64 index) {
    UserDefaults::standard().setString(QStringLiteral("NameForCustomLandingPageType%1").arg(index),
                                       name);
    UserDefaults::standard().synchronize();
}

QString VXLandingPageService::nameForCustomLandingPageType(qint64 index) {
    const QString stored = UserDefaults::standard().stringForKey(
        QStringLiteral("NameForCustomLandingPageType%1").arg(index));
    return stored.isEmpty() ? QStringLiteral("Custom Design %1").arg(index + 1) : stored;
}

QString VXLandingPageService::path() {
    return supportFolder() + QStringLiteral("CustomLandingPage.html");
}

QString VXLandingPageService::pathWithType(qint64 index) {
    if (index == 0)
        return path();
    return supportFolder() + QStringLiteral("CustomLandingPage-%1.html").arg(index);
}

void VXLandingPageService::saveCustomLandingPage(const QString& html) {
    saveCustomLandingPage(html, 0);
}

void VXLandingPageService::saveCustomLandingPage(const QString& html, qint64 index) {
    storeCustomLandingPage(html, index);
}

Status VXLandingPageService::storeCustomLandingPage(const QString& html, qint64 index) {
    const auto folder = paths::applicationFolder();
    if (!folder)
        return folder.error();
    return writeFileAtomically(pathWithType(index), html.toUtf8(), 0644);
}

QString VXLandingPageService::customLandingPage() {
    return customLandingPageWithType(0);
}

QString VXLandingPageService::customLandingPageWithType(qint64 index) {
    QFile file(pathWithType(index));
    if (!file.open(QIODevice::ReadOnly))
        return resource(QStringLiteral("blank_template.html"));
    return QString::fromUtf8(file.readAll());
}

QString VXLandingPageService::blankTemplate() {
    return resource(QStringLiteral("blank_template.html"));
}

QString VXLandingPageService::htmlForTemplate(qint64 type) {
    if (type < 1 || type > 15)
        return {};
    return resource(QStringLiteral("template-%1.html").arg(type));
}

QString VXLandingPageService::previewImagePathForCustomLandingPage(qint64 index) {
    return supportFolder() + QStringLiteral("CustomLandingPage-%1-preview.png").arg(index);
}

QImage VXLandingPageService::previewImageForCustomLandingPage(qint64 index) {
    const QString file = previewImagePathForCustomLandingPage(index);
    if (QFile::exists(file)) {
        QImage image(file);
        if (!image.isNull())
            return image;
    }
    return templateCustomImage();
}

Status VXLandingPageService::savePreviewImage(const QImage& image, qint64 index) {
    if (image.isNull())
        return makeError(kAppErrorDomain, 0,
                         QStringLiteral("There is no preview picture to store."));
    const auto folder = paths::applicationFolder();
    if (!folder)
        return folder.error();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return makeError(kAppErrorDomain, 0,
                         QStringLiteral("The preview picture could not be encoded."));
    return writeFileAtomically(previewImagePathForCustomLandingPage(index), png, 0644);
}

QImage VXLandingPageService::templateCustomImage() {
    // A page outline on a light card: drawn, so it needs no file and no display.
    static const QImage picture = [] {
        QImage image(400, 252, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xf2, 0xf3, 0xf5));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xd9, 0xdc, 0xe1));
        painter.drawRoundedRect(QRectF(150, 40, 100, 130), 8, 8);
        painter.setBrush(QColor(0xf2, 0xf3, 0xf5));
        for (int line = 0; line < 4; ++line)
            painter.drawRoundedRect(QRectF(165, 62 + line * 22, line == 3 ? 40 : 70, 8), 4, 4);
        painter.setBrush(QColor(0x3d, 0x7e, 0xf0));
        painter.drawRoundedRect(QRectF(160, 190, 80, 22), 11, 11);
        return image;
    }();
    return picture;
}

QString VXLandingPageService::decryptionScript() {
    return resource(QStringLiteral("landingpage-decryption-min.js"));
}

QString VXLandingPageService::codeHighlightMarkup() {
    // The highlighter is inlined from the system's packaged copy, so the page loads no script
    // from a third-party host. Without it the code block stays plain (it is escaped already).
    static const QString folder = QStringLiteral("/usr/share/javascript/highlight.js/");
    QString script = readUtf8(folder + QStringLiteral("highlight.min.js"));
    if (script.isEmpty())
        return {};
    const QString style = readUtf8(folder + QStringLiteral("styles/default.css"));
    // Neither text may end its element early.
    script.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    QString css = style;
    css.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return QStringLiteral("<style>%1</style><script>%2</script>"
                          "<script>if (hljs.highlightAll) { hljs.highlightAll(); } "
                          "else { hljs.initHighlighting(); }</script>")
        .arg(css, script);
}

QString VXLandingPageService::resource(const QString& name) {
    return readUtf8(QStringLiteral(":/landing/") + name);
}

} // namespace sv
