#include "popover/PopoverLook.h"

#include <QHash>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace sv::popoverlook {

QColor colorFromHexadecimalValue(const QString& text) {
    const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
    // Scan the leading hexadecimal digits, as a scanner of unsigned integers does.
    qsizetype end = 0;
    while (end < digits.size() && std::isxdigit(static_cast<unsigned char>(digits[end].toLatin1())))
        ++end;
    quint64 value = 0;
    for (qsizetype i = 0; i < end; ++i)
        value = (value << 4) | static_cast<quint64>(QString(digits[i]).toUInt(nullptr, 16));
    const int rgb = static_cast<int>(value & 0xffffff);
    return QColor::fromRgbF(((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f,
                            (rgb & 0xff) / 255.0f, 1.0f);
}

QColor colour(Colour which, bool dark, const QColor& systemSeparator) {
    switch (which) {
    case Colour::popupSeparatorColor:
    case Colour::popupBorderColor:
        return systemSeparator;
    case Colour::popupButtonBackgroundColor:
        return colorFromHexadecimalValue(dark ? QStringLiteral("#2E2C2D")
                                              : QStringLiteral("#EAE9E9"));
    case Colour::popupActiveBackgroundColor: {
        QColor c =
            colorFromHexadecimalValue(dark ? QStringLiteral("#1D1D1D") : QStringLiteral("#ffffff"));
        c.setAlphaF(0.5f);
        return c;
    }
    case Colour::popupBackgroundColor: {
        QColor c =
            colorFromHexadecimalValue(dark ? QStringLiteral("#2D2E30") : QStringLiteral("#ffffff"));
        c.setAlphaF(0.9f);
        return c;
    }
    case Colour::popupButtonTintColor:
        return colorFromHexadecimalValue(dark ? QStringLiteral("#FFFFFF")
                                              : QStringLiteral("#3A383A"));
    }
    return {};
}

void appendRoundedRect(QPainterPath& path, const QRectF& rect, float radius) {
    float r = radius;
    const float halfW = static_cast<float>(rect.width() / 2.0);
    const float halfH = static_cast<float>(rect.height() / 2.0);
    if (r > halfW || r > halfH)
        r = std::min(halfW, halfH);
    const qreal k = 0.55228475 * r;
    const qreal w = rect.width() - 2.0 * r;
    const qreal h = rect.height() - 2.0 * r;
    // In the unflipped system: y grows upwards. Relative moves from the current point.
    QPointF p(rect.left(), rect.top() + r);
    path.moveTo(p);
    auto line = [&](qreal dx, qreal dy) {
        p += QPointF(dx, dy);
        path.lineTo(p);
    };
    auto curve = [&](qreal dx, qreal dy, qreal c1x, qreal c1y, qreal c2x, qreal c2y) {
        path.cubicTo(p + QPointF(c1x, c1y), p + QPointF(c2x, c2y), p + QPointF(dx, dy));
        p += QPointF(dx, dy);
    };
    line(0, h);
    curve(r, r, 0, k, r - k, r);
    line(w, 0);
    curve(r, -r, k, 0, r, k - r);
    line(0, -h);
    curve(-r, -r, 0, -k, k - r, -r);
    line(-w, 0);
    curve(-r, r, -k, 0, -r, k);
}

QPointF convertPointToScreenCoordinates(const QPointF& origin, const QPointF& point) {
    const float x = static_cast<float>(std::fabs(std::fabs(origin.x()) - std::fabs(point.x())));
    const float y = static_cast<float>(point.y() - origin.y());
    return {x, y};
}

namespace {

const QHash<QString, std::pair<QString, QString>>& iconTable() {
    static const QHash<QString, std::pair<QString, QString>> table = {
        {QStringLiteral("scp"), {QStringLiteral("small-scp"), QStringLiteral("small-scp")}},
        {QStringLiteral("s3"), {QStringLiteral("small-s3"), QStringLiteral("small-s3")}},
        {QStringLiteral("scp-new"), {QStringLiteral("scp-small"), QStringLiteral("scp-new")}},
        {QStringLiteral("sftp"), {QStringLiteral("sftp-small"), QStringLiteral("sftp")}},
        {QStringLiteral("minio"), {QStringLiteral("minio-red"), QStringLiteral("minio-red")}},
        {QStringLiteral("googlecloud"),
         {QStringLiteral("google-cloud-small"), QStringLiteral("google-cloud")}},
        {QStringLiteral("alibaba"), {QStringLiteral("alibaba-small"), QStringLiteral("alibaba")}},
        {QStringLiteral("idrivee2"),
         {QStringLiteral("idrive-logo"), QStringLiteral("idrive-logo")}},
        {QStringLiteral("spaces"),
         {QStringLiteral("digitalocean-logo"), QStringLiteral("digitalocean-logo")}},
        {QStringLiteral("contabo"),
         {QStringLiteral("contabo-small"), QStringLiteral("contabo-small")}},
        {QStringLiteral("scaleway"),
         {QStringLiteral("scaleway-small"), QStringLiteral("scaleway")}},
        {QStringLiteral("hetzner"),
         {QStringLiteral("hetzner-small"), QStringLiteral("hetzner-small")}},
        {QStringLiteral("mega"), {QStringLiteral("mega_small"), QStringLiteral("mega_small")}},
        {QStringLiteral("bunny"), {QStringLiteral("bunny_small"), QStringLiteral("bunny_small")}},
        {QStringLiteral("linode"), {QStringLiteral("linode-small"), QStringLiteral("linode")}},
        {QStringLiteral("ftp"), {QStringLiteral("ftp"), QStringLiteral("ftp")}},
        {QStringLiteral("webdav"), {QStringLiteral("webdav-small"), QStringLiteral("webdav")}},
        {QStringLiteral("fastmail"),
         {QStringLiteral("fastmail-small"), QStringLiteral("fastmail-small")}},
        {QStringLiteral("nextcloud"),
         {QStringLiteral("nextcloud-logo-small"), QStringLiteral("nextcloud-logo")}},
        {QStringLiteral("rackspace"),
         {QStringLiteral("small-cloudfiles"), QStringLiteral("small-cloudfiles")}},
        {QStringLiteral("customs3"), {QStringLiteral("upload"), QStringLiteral("upload")}},
        {QStringLiteral("api"), {QStringLiteral("upload"), QStringLiteral("upload")}},
        {QStringLiteral("drive"), {QStringLiteral("drive"), QStringLiteral("drive")}},
        {QStringLiteral("drive2"), {QStringLiteral("drive"), QStringLiteral("drive")}},
        {QStringLiteral("filebase"),
         {QStringLiteral("filebase-small"), QStringLiteral("filebase-small")}},
        {QStringLiteral("imgbb"), {QStringLiteral("imgbb-small"), QStringLiteral("imgbb-small")}},
        {QStringLiteral("vgy"), {QStringLiteral("vgy_logo_small"), QStringLiteral("vgy_logo")}},
        {QStringLiteral("horizon"), {QStringLiteral("h-black-small"), QStringLiteral("h-jungle")}},
        {QStringLiteral("koofr"), {QStringLiteral("koofr-small"), QStringLiteral("koofr-small")}},
        {QStringLiteral("kdrive"),
         {QStringLiteral("kdrive-small"), QStringLiteral("kdrive-small")}},
        {QStringLiteral("zoho"), {QStringLiteral("zoho-small"), QStringLiteral("zoho-small")}},
        {QStringLiteral("lensdump"),
         {QStringLiteral("lensdump_logo_small"), QStringLiteral("lensdump_logo_small")}},
        {QStringLiteral("b2"),
         {QStringLiteral("backblaze-flame-small"), QStringLiteral("backblaze-flame")}},
        {QStringLiteral("svcloud"), {QStringLiteral("app-icon"), QStringLiteral("app-icon")}},
        {QStringLiteral("azure"), {QStringLiteral("azure-blob"), QStringLiteral("azure-blob")}},
        {QStringLiteral("wetransfer"),
         {QStringLiteral("wetransfer-small"), QStringLiteral("wetransfer")}},
        {QStringLiteral("dropbox"),
         {QStringLiteral("small-dropbox"), QStringLiteral("small-dropbox")}},
        {QStringLiteral("onedrive"),
         {QStringLiteral("onedrive-logo-small"), QStringLiteral("onedrive-logo-medium")}},
        {QStringLiteral("box"),
         {QStringLiteral("box_logo_small"), QStringLiteral("box_logo_small")}},
        {QStringLiteral("flickr"),
         {QStringLiteral("flickr_logo_small"), QStringLiteral("flickr_logo_small")}},
        {QStringLiteral("imgur"), {QStringLiteral("imgur_logo"), QStringLiteral("imgur_logo")}},
        {QStringLiteral("pcloud"), {QStringLiteral("pcloud"), QStringLiteral("pcloud")}},
        {QStringLiteral("icloud"),
         {QStringLiteral("icloud-drive"), QStringLiteral("icloud-drive")}},
    };
    return table;
}

QString typeOf(const Dict& connection) {
    const QString type = dict::getString(connection, QStringLiteral("uploadMethod"));
    return type.isEmpty() ? QStringLiteral("scp") : type;
}

} // namespace

QString smallImageNameForConnection(const Dict& connection) {
    return iconTable().value(typeOf(connection)).first;
}

QString bigImageNameForConnection(const Dict& connection) {
    return iconTable().value(typeOf(connection)).second;
}

} // namespace sv::popoverlook
