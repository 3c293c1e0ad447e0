#include "app/LandingPageSync.h"

#include "app/SyncAlerts.h"
#include "app/SyncTexts.h"
#include "links/VXLandingPageService.h"
#include "platform/AtomicFile.h"
#include "platform/ComputerName.h"
#include "platform/Log.h"
#include "platform/SyncFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace sv {

namespace {

void finish(const LandingPageSync::Done& done, SyncOutcome outcome) {
    if (done)
        done(outcome);
}

void notSignedIn(const LandingPageSync::Done& done) {
    syncalerts::tell(QStringLiteral("syncNotSignedIn"), synctexts::notSignedIn(), {},
                     AlertStyle::Warning, [done] { finish(done, SyncOutcome::Failed); });
}

// The file's bytes; nothing when it is missing or cannot be read (the reason is logged).
std::optional<QByteArray> readLocalFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SV_LOG_WARNING(
            QStringLiteral("The preview %1 cannot be read: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        SV_LOG_WARNING(
            QStringLiteral("The preview %1 cannot be read: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

// The page as UTF-8 text; nothing for bytes that are not UTF-8.
std::optional<QString> utf8Text(const QByteArray& bytes) {
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString LandingPageSync::timeKey(quint64 slot) {
    return slot == 0 ? QStringLiteral("sv_sync_lp_ts")
                     : QStringLiteral("sv_sync_lp_ts%1").arg(slot);
}

QString LandingPageSync::nameKey(quint64 slot) {
    return QStringLiteral("sv_sync_lp_name%1").arg(slot);
}

QString LandingPageSync::pageName(quint64 slot) {
    return slot == 0 ? QStringLiteral("customLandingPageSync.html")
                     : QStringLiteral("customLandingPageSync%1.html").arg(slot);
}

QString LandingPageSync::previewName(quint64 slot) {
    return QStringLiteral("customLandingPageSync%1.png").arg(slot);
}

LandingPageSync::LandingPageSync(SyncFolder& folder)
    : m_folder(folder) {}

void LandingPageSync::syncLandingPage(quint64 slot, Done done) {
    if (!m_folder.isSignedIn())
        return notSignedIn(done);
    const qint64 index = qint64(slot);
    const QString html = VXLandingPageService::customLandingPageWithType(index);
    if (html.isEmpty()) {
        syncalerts::tell(QStringLiteral("syncNoCustomLandingPage"),
                         synctexts::noCustomLandingPage(), {}, AlertStyle::Warning,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    if (const Status written = m_folder.writeDocument(pageName(slot), html.toUtf8()); !written) {
        SV_LOG_ERROR(QStringLiteral("The custom landing page could not be written to the sync "
                                    "folder: %1")
                         .arg(written.error().toString()));
        syncalerts::tell(QStringLiteral("syncLandingPageNotWritten"),
                         synctexts::landingPageNotWritten(), {}, AlertStyle::Critical,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    // Without a preview here the one in the folder stays as it was.
    if (const auto preview =
            readLocalFile(VXLandingPageService::previewImagePathForCustomLandingPage(index))) {
        if (const Status copied = m_folder.writeDocument(previewName(slot), *preview); !copied)
            SV_LOG_WARNING(QStringLiteral("The landing page's preview could not be written to "
                                          "the sync folder: %1")
                               .arg(copied.error().toString()));
    }
    const QString name = VXLandingPageService::nameForCustomLandingPageType(index);
    const QString computer = localizedComputerName();
    const QDateTime now = SettingsSync::pushTime();
    const Status stored = m_folder.update([&](Dict& values) -> Status {
        values.insert(timeKey(slot), now);
        values.insert(kComputerKey, computer);
        values.insert(nameKey(slot), name);
        return {};
    });
    if (!stored) {
        SV_LOG_ERROR(QStringLiteral("The custom landing page's entry could not be stored: %1")
                         .arg(stored.error().toString()));
        syncalerts::tell(QStringLiteral("syncFolderUnwritable"), synctexts::folderUnwritable(),
                         stored.error().message, AlertStyle::Critical,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    SV_LOG_INFO(QStringLiteral("Synchronizing custom landing page"));
    syncalerts::tell(QStringLiteral("syncLandingPageSynchronized"),
                     synctexts::landingPageSynchronized(name), {}, AlertStyle::Informational,
                     [done] { finish(done, SyncOutcome::Completed); });
}

void LandingPageSync::loadLandingPage(quint64 slot, Done done) {
    if (!m_folder.isSignedIn())
        return notSignedIn(done);
    const Result<Dict> values = m_folder.values();
    if (!values) {
        SV_LOG_ERROR(QStringLiteral("The synchronized custom landing page could not be looked "
                                    "up: %1")
                         .arg(values.error().toString()));
        syncalerts::tell(QStringLiteral("syncFolderUnreadable"), synctexts::folderUnreadable(),
                         values.error().message, AlertStyle::Critical,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    const QVariant time = values->value(timeKey(slot));
    if (time.typeId() != QMetaType::QDateTime) {
        syncalerts::tell(QStringLiteral("syncNoLandingPage"),
                         synctexts::noLandingPageSynchronized(), {}, AlertStyle::Informational,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    if (!m_folder.hasDocument(pageName(slot))) {
        syncalerts::tell(QStringLiteral("syncLandingPageMissing"), synctexts::landingPageMissing(),
                         synctexts::landingPageMissingHint(), AlertStyle::Warning,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    const Result<QByteArray> bytes = m_folder.readDocument(pageName(slot), kMaxDesignBytes);
    const std::optional<QString> html = bytes ? utf8Text(*bytes) : std::nullopt;
    if (!html) {
        const QString reason =
            bytes ? QStringLiteral("the page is not UTF-8 text") : bytes.error().toString();
        SV_LOG_ERROR(QStringLiteral("Error reading Landing Page from iCloud: %1").arg(reason));
        syncalerts::tell(QStringLiteral("syncLandingPageUnreadable"),
                         synctexts::landingPageUnreadable(), {}, AlertStyle::Warning,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    const QVariant stored = values->value(nameKey(slot));
    const QString name = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    const QString when = synctexts::dateText(time.toDateTime());
    syncalerts::ask(
        QStringLiteral("syncLoadLandingPage"),
        name.isEmpty() ? synctexts::loadLandingPageQuestion(when)
                       : synctexts::loadNamedLandingPageQuestion(name, when),
        synctexts::loadLandingPageWarning(), synctexts::loadCustomLandingPage(),
        [&folder = m_folder, slot, html = *html, name, done](bool confirmed) {
            if (!confirmed) {
                finish(done, SyncOutcome::Cancelled);
                return;
            }
            const qint64 index = qint64(slot);
            // The preview is taken whole before anything local changes.
            std::optional<QByteArray> preview;
            if (folder.hasDocument(previewName(slot))) {
                if (auto read = folder.readDocument(previewName(slot)))
                    preview = *read;
                else
                    SV_LOG_WARNING(QStringLiteral("The synchronized preview cannot be read: %1")
                                       .arg(read.error().toString()));
            }
            if (const Status saved = VXLandingPageService::storeCustomLandingPage(html, index);
                !saved) {
                SV_LOG_ERROR(QStringLiteral("The synchronized custom landing page could not be "
                                            "saved: %1")
                                 .arg(saved.error().toString()));
                syncalerts::tell(QStringLiteral("syncLandingPageNotSaved"),
                                 synctexts::landingPageNotSaved(), saved.error().message,
                                 AlertStyle::Critical,
                                 [done] { finish(done, SyncOutcome::Failed); });
                return;
            }
            if (preview) {
                const QString local =
                    VXLandingPageService::previewImagePathForCustomLandingPage(index);
                if (const Status copied = writeFileAtomically(local, *preview, 0644); !copied)
                    SV_LOG_WARNING(QStringLiteral("The synchronized preview could not be saved: %1")
                                       .arg(copied.error().toString()));
            }
            if (!name.isEmpty())
                VXLandingPageService::setName(name, index);
            finish(done, SyncOutcome::Completed);
        });
}

} // namespace sv
