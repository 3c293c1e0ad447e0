#include "popover/RecentUploadRowModel.h"

#include "platform/BrowserService.h"
#include "platform/Dispatch.h"
#include "platform/LocalImageFile.h"
#include "platform/MainThreadRelay.h"
#include "platform/NotificationNames.h"
#include "popover/PopoverLook.h"
#include "popover/PopoverTexts.h"
#include "store/VXCoreDataService.h"
#include "upload/Thumbnails.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <atomic>
#include <cmath>

namespace sv {

// The progress a row last heard, shared with its observer so that a notification on its way
// while the row goes away finds no row and does nothing.
struct RecentUploadRowModel::Shared {
    explicit Shared(RecentUploadRowModel* owner)
        : progress([row = QPointer<RecentUploadRowModel>(owner)](double percent) {
            if (row)
                row->applyProgress(percent);
        }) {}
    std::atomic<double> percentage{0};
    // The bar follows a transfer's reports a few times a second.
    MainThreadRelay progress;
};

namespace {

QImage themeIcon(const QString& type) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    // Rows are made on the main thread; each type's icon is looked up once.
    static QHash<QString, QImage> cache;
    if (const auto found = cache.constFind(type); found != cache.constEnd())
        return *found;
    static const QMimeDatabase mimes;
    const QMimeType mime =
        mimes.mimeTypeForFile(QStringLiteral("file.") + type, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    const QImage image = icon.isNull() ? QImage() : icon.pixmap(64, 64).toImage();
    cache.insert(type, image);
    return image;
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

} // namespace

RecentUploadRowServices RecentUploadRowServices::standard() {
    RecentUploadRowServices s;
    s.now = [] { return QDateTime::currentDateTimeUtc(); };
    s.connections = [] { return VXCoreDataService::sharedInstance().getConnections(); };
    s.openUrl = [](const QString& url) { (void)browser::openUrl(url); };
    s.fileTypeIcon = themeIcon;
    s.shortenerEnabled = &RowTarget::shortenerChosen;
    s.mediumPreviewPath = [](const QString& identifier) {
        return Thumbnails::mediumPreviewPath(identifier);
    };
    s.abortUpload = [] {
        RowTarget running;
        running.kind = RowMenuFacts::Kind::Running;
        RowActions(running).perform(QStringLiteral("abortUpload"));
    };
    s.removeFromQueue = [](const Dict& queued) {
        RowTarget target;
        target.kind = RowMenuFacts::Kind::Queued;
        target.tmpDict = queued;
        RowActions(target).perform(QStringLiteral("removeFromQueue"));
    };
    s.retry = [](const Dict& aborted) {
        RowTarget target;
        target.kind = RowMenuFacts::Kind::Aborted;
        target.tmpDict = aborted;
        RowActions(target).perform(QStringLiteral("retry"));
    };
    return s;
}

RecentUploadRowModel::RecentUploadRowModel(RecentUploadRowInput input,
                                           RecentUploadRowServices services, QObject* parent)
    : QObject(parent)
    , m_in(std::move(input))
    , m_services(std::move(services)) {
    if (m_in.inProgress)
        m_kind = Kind::Running;
    else if (m_in.inQueue)
        m_kind = Kind::Queued;
    else if (m_in.isAborted)
        m_kind = Kind::Aborted;
    m_shortenerEnabled = m_services.shortenerEnabled && m_services.shortenerEnabled();
    m_shared = std::make_shared<Shared>(this);
    m_shared->percentage = m_in.uploadPercentage;
    m_progressValue = std::clamp(m_in.uploadPercentage, 0.0, 100.0);

    switch (m_kind) {
    case Kind::Running:
    case Kind::Queued:
        break;
    case Kind::Aborted:
        m_subtitle = popovertexts::clickToRetry();
        prepareConnection();
        break;
    case Kind::Finished:
        m_subtitle = uploadTimeAgo();
        prepareConnection();
        break;
    }

    // Every row follows the progress, whatever its kind; posted on the transfer's threads.
    m_observer = std::make_unique<ScopedObserver>(
        notes::setUploadPercentage, [state = m_shared](const Notification& note) {
            const double percent = dict::getDouble(note.userInfo, QStringLiteral("percentage"));
            // Rises below half a point are ignored, so the bar never goes back.
            if (!std::isfinite(percent) || percent - state->percentage.load() < 0.5)
                return;
            state->percentage = percent;
            state->progress.post(percent);
        });
}

RecentUploadRowModel::~RecentUploadRowModel() {
    m_observer.reset();
}

double RecentUploadRowModel::uploadPercentage() const {
    return m_shared->percentage.load();
}

QString RecentUploadRowModel::kindName(Kind kind) {
    switch (kind) {
    case Kind::Running:
        return QStringLiteral("running");
    case Kind::Queued:
        return QStringLiteral("queued");
    case Kind::Aborted:
        return QStringLiteral("aborted");
    case Kind::Finished:
        break;
    }
    return QStringLiteral("finished");
}

QString RecentUploadRowModel::originalFilename() const {
    return m_in.upload ? m_in.upload->originalFilename
                       : dict::getString(m_in.tmpDict, QStringLiteral("originalFilename"));
}

QDateTime RecentUploadRowModel::date() const {
    return m_in.upload ? m_in.upload->date : dict::getDate(m_in.tmpDict, QStringLiteral("date"));
}

QString RecentUploadRowModel::connectionKey() const {
    return m_in.upload ? m_in.upload->connectionKey
                       : dict::getString(m_in.tmpDict, QStringLiteral("connectionId"));
}

QString RecentUploadRowModel::toolTip() const {
    return m_in.upload ? m_in.upload->aiDescription : QString();
}

QString RecentUploadRowModel::menuSymbol() const {
    return m_kind == Kind::Running || m_kind == Kind::Queued ? QStringLiteral("trash")
                                                             : QStringLiteral("ellipsis");
}

void RecentUploadRowModel::prepareConnection() {
    m_connectionLabel.clear();
    m_connectionIcon.clear();
    const QString key = connectionKey();
    if (key.isEmpty() || !m_services.connections)
        return;
    const Dict all = m_services.connections();
    // With one connection every upload went there: the row names none.
    if (all.size() < 2)
        return;
    const Dict connection = dict::getDict(all, key);
    if (connection.isEmpty())
        return;
    m_connectionLabel = dict::getString(connection, QStringLiteral("name"));
    m_connectionIcon = popoverlook::smallImageNameForConnection(connection);
}

RecentUploadPicture RecentUploadRowModel::picture() const {
    RecentUploadPicture out;
    if (m_kind == Kind::Aborted) {
        QImage retry(QStringLiteral(":/popover/ic-retry.png"));
        if (!retry.isNull()) {
            retry = retry.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&retry);
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(retry.rect(),
                             popoverlook::colour(popoverlook::Colour::popupButtonTintColor, false));
        }
        out.source = QStringLiteral("ic-retry");
        out.image = retry;
        return out;
    }
    if (!m_in.condensed && m_in.upload && !m_in.upload->identifier.isEmpty()) {
        if (!m_in.upload->previewImage.isEmpty()) {
            QImage image;
            if (image.loadFromData(m_in.upload->previewImage) && !image.isNull()) {
                out.source = QStringLiteral("previewImage");
                out.image = image;
                return out;
            }
        }
        const QString medium = m_services.mediumPreviewPath
                                   ? m_services.mediumPreviewPath(m_in.upload->identifier)
                                   : QString();
        // The name comes from the record (which may have come from another computer): the
        // file is read only when it is a regular file of its own.
        if (!medium.isEmpty()) {
            if (const Result<QImage> image = localimage::read(medium)) {
                out.source = QStringLiteral("medium");
                out.image = *image;
                return out;
            }
        }
    }
    const QString original = originalFilename();
    const bool directory = m_in.upload ? m_in.upload->isDirectory
                                       : (!original.isEmpty() && QFileInfo(original).isDir());
    const QString type = directory ? QStringLiteral("zip") : QFileInfo(original).suffix().toLower();
    out.name = type;
    if (!type.isEmpty() && m_services.fileTypeIcon) {
        if (QImage icon = m_services.fileTypeIcon(type); !icon.isNull()) {
            out.source = QStringLiteral("icon");
            out.image = icon;
            return out;
        }
    }
    if (!type.isEmpty() && !type.contains(QLatin1Char('/'))) {
        if (QImage bundled(QStringLiteral(":/popover/%1.png").arg(type)); !bundled.isNull()) {
            out.source = QStringLiteral("resource");
            out.image = bundled;
            return out;
        }
    }
    out.source = QStringLiteral("_blank");
    out.image = QImage(QStringLiteral(":/popover/_blank.png"));
    return out;
}

void RecentUploadRowModel::setHovered(bool hovered) {
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
}

RecentUploadLook RecentUploadRowModel::look() const {
    RecentUploadLook look;
    const bool running = m_kind == Kind::Running;
    const bool waiting = m_kind == Kind::Queued || m_kind == Kind::Aborted;
    look.progress = running || m_kind == Kind::Queued;
    look.timestamp = !look.progress;
    look.copyButton = m_kind == Kind::Finished;
    if (!m_hovered || m_in.preview)
        return look;
    look.trashButton = true;
    look.menuView = true;
    // The connection in place of the subtitle only when there is a name to show.
    if (!m_connectionLabel.isEmpty()) {
        look.connectionLabel = true;
        look.timestamp = false;
    }
    if (waiting)
        look.copyButton = false;
    if (running) {
        look.progress = false;
        look.timestamp = true;
    }
    look.trailingMargin = 116;
    return look;
}

QString RecentUploadRowModel::relativeText(double seconds) {
    namespace t = popovertexts;
    const double s = std::isfinite(seconds) ? std::fabs(seconds) : 0;
    const double minutes = s / 60;
    const auto n = [](double v) { return qint64(std::floor(std::min(v, 1e15))); };
    if (s < 5)
        return t::justNow();
    if (s < 60)
        return t::secondsAgo(n(s));
    if (s < 120)
        return t::aMinuteAgo();
    if (minutes < 60)
        return t::minutesAgo(n(minutes));
    if (minutes < 120)
        return t::anHourAgo();
    if (minutes < 1440)
        return t::hoursAgo(n(minutes / 60));
    if (minutes < 2880)
        return t::yesterday();
    if (minutes < 10080)
        return t::daysAgo(n(minutes / 1440));
    if (minutes < 20160)
        return t::lastWeek();
    if (minutes < 44640)
        return t::weeksAgo(n(minutes / 10080));
    if (minutes < 87840)
        return t::lastMonth();
    if (minutes < 525960)
        return t::monthsAgo(n(minutes / 43200));
    if (minutes < 1052640)
        return t::lastYear();
    return t::yearsAgo(n(minutes / 525600));
}

QString RecentUploadRowModel::shortRelativeText(double seconds) {
    using popovertexts::shortForm;
    const double s = std::isfinite(seconds) ? std::fabs(seconds) : 0;
    const double minutes = s / 60;
    const auto n = [](double v) { return qint64(std::floor(std::min(v, 1e15))); };
    if (s < 60)
        return shortForm(n(s), "s");
    if (minutes < 60)
        return shortForm(n(minutes), "m");
    if (minutes < 1440)
        return shortForm(n(minutes / 60), "h");
    if (minutes < 10080)
        return shortForm(n(minutes / 1440), "d");
    if (minutes < 44640)
        return shortForm(n(minutes / 10080), "w");
    if (minutes < 525960)
        return shortForm(n(minutes / 43200), "mo");
    return shortForm(n(minutes / 525600), "yr");
}

QString RecentUploadRowModel::byteCount(qint64 bytes) {
    if (bytes <= 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return QStringLiteral("%1 bytes").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(bytes) / 1000.0;
    int unit = 0;
    while (value >= 999.95 && unit < 5) {
        value /= 1000.0;
        ++unit;
    }
    // Kilobytes whole, megabytes to one decimal, larger units to two.
    if (unit == 0 && value >= 999.5) {
        value /= 1000.0;
        unit = 1;
    }
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    return QStringLiteral("%1 %2").arg(trimmedNumber(value, decimals), QLatin1String(units[unit]));
}

QString RecentUploadRowModel::progressText(qint64 size, double fraction,
                                           std::optional<double> elapsed) {
    const double p = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    const qint64 total = std::max<qint64>(size, 0);
    const qint64 done = qint64(std::floor(p * double(total)));
    const QString sizes = popovertexts::doneOfTotal(byteCount(done), byteCount(total));
    // An upload of unknown size has no rate to go by: the sizes and the bar only.
    if (total <= 0)
        return sizes;
    if (elapsed && (!std::isfinite(*elapsed) || *elapsed < 60))
        return sizes;
    if (!elapsed || p <= 0.05)
        return popovertexts::calculating(sizes);
    // (S − done) / (done / elapsed), multiplied out so that whole rates stay whole.
    const double left = done > 0 ? (double(total) - double(done)) * *elapsed / double(done) : NAN;
    if (!std::isfinite(left))
        return popovertexts::calculating(sizes);
    const double seconds = std::trunc(std::min(left, 1e15));
    if (seconds <= 10)
        return popovertexts::finishing(sizes);
    return popovertexts::remaining(sizes, shortRelativeText(seconds));
}

QString RecentUploadRowModel::uploadTimeAgo() const {
    const QDateTime when = date();
    if (!when.isValid())
        return {};
    const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
    return relativeText(double(when.msecsTo(now)) / 1000.0);
}

void RecentUploadRowModel::setUploadFilesize(qint64 size, double fraction) {
    m_filesize = size;
    std::optional<double> elapsed;
    if (m_in.startDate.isValid()) {
        const QDateTime now = m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc();
        elapsed = double(m_in.startDate.msecsTo(now)) / 1000.0;
    }
    const QString text = progressText(size, fraction, elapsed);
    if (text != m_subtitle) {
        m_subtitle = text;
        Q_EMIT subtitleChanged();
    }
}

void RecentUploadRowModel::changeUploadPercentage(double percent) {
    if (!std::isfinite(percent) || percent - m_shared->percentage.load() < 0.5)
        return;
    m_shared->percentage = percent;
    applyProgress(percent);
}

void RecentUploadRowModel::applyProgress(double percent) {
    const double shown = std::clamp(percent, 0.0, 100.0);
    if (shown != m_progressValue) {
        m_progressValue = shown;
        Q_EMIT progressValueChanged();
    }
    if (m_filesize > 0)
        setUploadFilesize(m_filesize, shown / 100.0);
}

QString RecentUploadRowModel::escapedLink(const QString& url) {
    if (!url.contains(QLatin1Char(' ')))
        return url;
    return QString::fromUtf8(
        QUrl::toPercentEncoding(url, QByteArrayLiteral(":/?#[]@!$&'()*+,;=~")));
}

void RecentUploadRowModel::click() {
    if (m_in.preview)
        return;
    switch (m_kind) {
    case Kind::Running:
    case Kind::Queued:
        return;
    case Kind::Aborted:
        if (m_services.retry)
            m_services.retry(m_in.tmpDict);
        return;
    case Kind::Finished:
        break;
    }
    const QString link = m_in.upload ? escapedLink(m_in.upload->url) : QString();
    if (link.isEmpty())
        return;
    NotificationCenter::defaultCenter().post(notes::closePopover);
    if (m_services.openUrl)
        m_services.openUrl(link);
}

void RecentUploadRowModel::menu() {
    if (m_in.preview)
        return;
    switch (m_kind) {
    case Kind::Running:
        if (m_services.abortUpload)
            m_services.abortUpload();
        return;
    case Kind::Queued:
        if (m_services.removeFromQueue)
            m_services.removeFromQueue(m_in.tmpDict);
        return;
    case Kind::Aborted:
    case Kind::Finished:
        break;
    }
    if (m_services.showMenu)
        m_services.showMenu();
    Q_EMIT menuRequested();
}

RowTarget RecentUploadRowModel::rowTarget() const {
    RowTarget t;
    switch (m_kind) {
    case Kind::Finished:
        t.kind = RowMenuFacts::Kind::Finished;
        break;
    case Kind::Running:
        t.kind = RowMenuFacts::Kind::Running;
        break;
    case Kind::Queued:
        t.kind = RowMenuFacts::Kind::Queued;
        break;
    case Kind::Aborted:
        t.kind = RowMenuFacts::Kind::Aborted;
        break;
    }
    t.entry = m_in.upload;
    t.tmpDict = m_in.tmpDict;
    t.fileLabel = m_in.filenameStr;
    t.shortenerEnabled = m_shortenerEnabled;
    return t;
}

QList<RowMenuItem> RecentUploadRowModel::menuItems() const {
    if (m_in.preview)
        return {};
    return RowActions(rowTarget(), m_services.rowActions ? m_services.rowActions()
                                                         : RowActionServices::standard())
        .menu();
}

bool RecentUploadRowModel::perform(const QString& action) {
    if (m_in.preview)
        return false;
    return RowActions(rowTarget(), m_services.rowActions ? m_services.rowActions()
                                                         : RowActionServices::standard())
        .perform(action);
}

bool RecentUploadRowModel::hasContextMenu() const {
    return !m_in.preview && m_in.upload && !m_in.upload->uploadedTo.isEmpty();
}

bool RecentUploadRowModel::mouseDown() {
    if (m_in.preview || m_kind != Kind::Finished)
        return false;
    m_abortDrag = false;
    m_dragPicture = QImage();
    m_dragPictureRefused = false;
    const quint64 press = ++m_presses;
    if (const QString file = dragFile(); !file.isEmpty()) {
        QPointer<RecentUploadRowModel> self(this);
        localimage::load(file, [self, press](const Result<QImage>& picture) {
            if (!self || self->m_presses != press)
                return;
            if (picture)
                self->m_dragPicture = *picture;
            else
                self->m_dragPictureRefused = true;
        });
    }
    m_dragPending = dragContent().kind != RecentUploadDrag::None;
    return m_dragPending;
}

void RecentUploadRowModel::mouseUp() {
    if (m_in.preview)
        return;
    m_abortDrag = true;
    m_dragPending = false;
    click();
}

void RecentUploadRowModel::dragEnded() {
    m_abortDrag = true;
    m_dragPending = false;
}

QString RecentUploadRowModel::dragFile() const {
    if (!m_in.upload || m_kind != Kind::Finished)
        return {};
    const Upload& upload = *m_in.upload;
    if (!(upload.isImage || upload.isScreenshot) || !localimage::isReadable(upload.localUrl))
        return {};
    return localimage::pathOf(upload.localUrl);
}

RecentUploadDrag RecentUploadRowModel::dragContent() const {
    RecentUploadDrag drag;
    if (!m_in.upload || m_kind != Kind::Finished)
        return drag;
    const Upload& upload = *m_in.upload;
    if (const QString file = dragFile(); !file.isEmpty() && !m_dragPictureRefused) {
        drag.kind = RecentUploadDrag::Image;
        drag.image = m_dragPicture;
        drag.fileUrl = QUrl::fromLocalFile(file).toString();
        return drag;
    }
    if (!upload.directUrl.isEmpty()) {
        drag.kind = RecentUploadDrag::Text;
        drag.text = upload.directUrl;
    }
    return drag;
}

} // namespace sv
