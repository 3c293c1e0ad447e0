#include "platform/UbiquityContainer.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace sv {

namespace {

QString canonicalFolder(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

// A query over one name in one folder: its results come from the states the container keeps
// for the items it moved there, and from the files already there (uploaded).
class UbiquityContainer::Query final : public MetadataQuery,
                                       public std::enable_shared_from_this<Query> {
public:
    Query(UbiquityContainer& container, QString folder, QString fileName)
        : m_container(container)
        , m_folder(std::move(folder))
        , m_fileName(std::move(fileName)) {}

    QString destination() const { return m_folder + QLatin1Char('/') + m_fileName; }

    void start() override {
        m_started = true;
        post(kMetadataQueryDidFinishGathering);
    }
    void stop() override { m_started = false; }
    bool isStarted() const override { return m_started; }

    // The item as of the notification being delivered; before any, what the folder holds.
    QList<MetadataItem> results() const override {
        if (m_delivered)
            return {*m_delivered};
        if (auto state = m_container.itemState(destination()))
            return {*state};
        if (QFileInfo::exists(destination()))
            return {MetadataItem{destination(), true, false, 100, {}}};
        return {};
    }

    // Posts on the main queue while started, with the item's state at the time of the change.
    void post(const QString& name, std::optional<MetadataItem> state = std::nullopt) {
        std::weak_ptr<Query> weak = shared_from_this();
        dispatch::main([weak, name, state] {
            auto self = weak.lock();
            if (!self || !self->m_started)
                return;
            if (state)
                self->m_delivered = state;
            NotificationCenter::defaultCenter().post(name, {}, self.get());
        });
    }

private:
    UbiquityContainer& m_container;
    QString m_folder, m_fileName;
    std::atomic<bool> m_started{false};
    std::optional<MetadataItem> m_delivered; // main queue only
};

UbiquityContainer& UbiquityContainer::shared() {
    static UbiquityContainer container;
    return container;
}

std::optional<QString> UbiquityContainer::containerUrl() const {
    const QString folder = UserDefaults::standard().stringForKey(kFolderKey);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return canonicalFolder(folder);
}

bool UbiquityContainer::isInside(const QString& path) const {
    const auto root = containerUrl();
    if (!root)
        return false;
    const QString folder = canonicalFolder(QFileInfo(path).absolutePath());
    return folder == *root || folder.startsWith(*root + QLatin1Char('/'));
}

QString UbiquityContainer::partialPath(const QString& destination) {
    const QFileInfo info(destination);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".svpartial");
}

std::optional<MetadataItem> UbiquityContainer::itemState(const QString& destination) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_items.constFind(QDir::cleanPath(destination));
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

void UbiquityContainer::setState(const QString& destination, const MetadataItem& item) {
    {
        std::lock_guard lock(m_mutex);
        m_items.insert(QDir::cleanPath(destination), item);
    }
    notifyQueries(destination, item);
}

void UbiquityContainer::notifyQueries(const QString& destination, const MetadataItem& item) {
    std::vector<std::shared_ptr<Query>> queries;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_queries, [](const auto& w) { return w.expired(); });
        for (const auto& w : m_queries)
            if (auto q = w.lock(); q && q->destination() == QDir::cleanPath(destination))
                queries.push_back(q);
    }
    for (const auto& q : queries)
        q->post(kMetadataQueryDidUpdate, item);
}

std::shared_ptr<MetadataQuery> UbiquityContainer::makeQuery(const QString& folder,
                                                            const QString& fileName) {
    auto q = std::make_shared<Query>(*this, QDir::cleanPath(folder), fileName);
    std::lock_guard lock(m_mutex);
    m_queries.push_back(q);
    return q;
}

Status UbiquityContainer::setUbiquitous(const QString& source, const QString& destination,
                                        const CancelToken& cancel, bool keepSource) {
    const auto fail = [](const QString& text) {
        return Error{QStringLiteral("NSCocoaErrorDomain"), 512, text, {}};
    };
    if (!isInside(destination))
        return fail(QStringLiteral("The item cannot be moved outside the document container."));
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
        return fail(QStringLiteral("The folder for %1 could not be made.")
                        .arg(QFileInfo(destination).fileName()));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The file “%1” couldn’t be opened: %2")
                        .arg(QFileInfo(source).fileName(), in.errorString()));
    const QString partial = partialPath(destination);
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("The file “%1” couldn’t be written: %2")
                        .arg(QFileInfo(destination).fileName(), out.errorString()));
    const qint64 size = in.size();
    qint64 written = 0;
    int reported = -1;
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const int percent = size > 0 ? int(written * 100 / size) : 0;
        if (percent != reported && percent < 100) {
            reported = percent;
            setState(destination, MetadataItem{partial, false, true, percent, {}});
        }
        if (cancel.isCancelled()) {
            out.close();
            QFile::remove(partial);
            return fail(QStringLiteral("The move into the document container was cancelled."));
        }
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            out.close();
            QFile::remove(partial);
            return fail(QStringLiteral("The file “%1” couldn’t be written: %2")
                            .arg(QFileInfo(destination).fileName(), out.errorString()));
        }
        if (n == 0)
            break;
        written += n;
    }
    if (!out.flush() || !out.setPermissions(in.permissions())) {
        // Keep going: the bytes are there; only the mode could not be copied.
    }
    out.close();
    if (!QFile::remove(destination) && QFileInfo::exists(destination)) {
        QFile::remove(partial);
        return fail(QStringLiteral("An item named “%1” already exists and cannot be replaced.")
                        .arg(QFileInfo(destination).fileName()));
    }
    if (!QFile::rename(partial, destination)) {
        QFile::remove(partial);
        return fail(QStringLiteral("The file “%1” couldn’t be moved into place.")
                        .arg(QFileInfo(destination).fileName()));
    }
    in.close();
    if (!keepSource)
        QFile::remove(source);
    setState(destination, MetadataItem{destination, true, false, 100, {}});
    return {};
}

Result<QString> UbiquityContainer::publishingUrl(const QString& item) const {
    QString base = UserDefaults::standard().stringForKey(kPublicBaseKey);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!isInside(item) || !QFileInfo::exists(item))
        return Error{QStringLiteral("NSCocoaErrorDomain"), 256, kNoPublicLinks, {}};
    // A folder that no web server publishes is still a place the file is at.
    if (base.isEmpty())
        return QUrl::fromLocalFile(QFileInfo(item).absoluteFilePath()).toString();
    return base + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(item).fileName()));
}

Status UbiquityContainer::removeItem(const QString& item) {
    if (!isInside(item))
        return Error{QStringLiteral("NSCocoaErrorDomain"),
                     513,
                     QStringLiteral("Only items of the document container can be removed."),
                     {}};
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_items.begin(); it != m_items.end();)
            it = (it.key() == QDir::cleanPath(item) || it->url == item) ? m_items.erase(it) : ++it;
    }
    if (QFileInfo::exists(item) && !QFile::remove(item))
        return Error{
            QStringLiteral("NSCocoaErrorDomain"),
            513,
            QStringLiteral("The item “%1” couldn’t be removed.").arg(QFileInfo(item).fileName()),
            {}};
    return {};
}

} // namespace sv
