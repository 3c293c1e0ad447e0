#include "app/LandingPageSync.h"

#include "app/SyncAlerts.h"
#include "app/SyncPushes.h"
#include "app/SyncTexts.h"
#include "links/VXLandingPageService.h"
#include "platform/AtomicFile.h"
#include "platform/ComputerName.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/SyncFolder.h"
#include "upload/HtmlSanitizer.h"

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

namespace {

// A design on its way into the folder: what was taken of it here, and how its push ended.
struct PushedDesign {
    quint64 slot = 0;
    QByteArray html;
    QString name;
    QString previewPath;
    enum class Ended { Stored, PageNotWritten, StoreNotWritten } ended = Ended::Stored;
    std::optional<Error> storeError;
};

// Writes the design, its preview and its entry into the folder; run off the main thread (the
// store is read and written under the folder's lock, which another program may hold).
void storeDesign(SyncFolder& folder, PushedDesign& design) {
    const quint64 slot = design.slot;
    if (const Status written = folder.writeDocument(LandingPageSync::pageName(slot), design.html);
        !written) {
        SV_LOG_ERROR(QStringLiteral("The custom landing page could not be written to the sync "
                                    "folder: %1")
                         .arg(written.error().toString()));
        design.ended = PushedDesign::Ended::PageNotWritten;
        design.storeError = written.error();
        return;
    }
    // Without a preview here the one in the folder stays as it was.
    if (const auto preview = readLocalFile(design.previewPath)) {
        if (const Status copied =
                folder.writeDocument(LandingPageSync::previewName(slot), *preview);
            !copied)
            SV_LOG_WARNING(QStringLiteral("The landing page's preview could not be written to "
                                          "the sync folder: %1")
                               .arg(copied.error().toString()));
    }
    const QString computer = localizedComputerName();
    const QDateTime now = SettingsSync::pushTime();
    const Status stored = folder.update([&](Dict& values) -> Status {
        values.insert(LandingPageSync::timeKey(slot), now);
        values.insert(LandingPageSync::kComputerKey, computer);
        values.insert(LandingPageSync::nameKey(slot), design.name);
        return {};
    });
    if (!stored) {
        SV_LOG_ERROR(QStringLiteral("The custom landing page's entry could not be stored: %1")
                         .arg(stored.error().toString()));
        design.ended = PushedDesign::Ended::StoreNotWritten;
        design.storeError = stored.error();
        return;
    }
    SV_LOG_INFO(QStringLiteral("Synchronizing custom landing page"));
}

// What the user is told of a push that has ended.
void tellPushed(const PushedDesign& design, const LandingPageSync::Done& done) {
    switch (design.ended) {
    case PushedDesign::Ended::PageNotWritten:
        syncalerts::tell(QStringLiteral("syncLandingPageNotWritten"),
                         synctexts::landingPageNotWritten(),
                         design.storeError ? design.storeError->message : QString(),
                         AlertStyle::Critical, [done] { finish(done, SyncOutcome::Failed); });
        return;
    case PushedDesign::Ended::StoreNotWritten:
        syncalerts::tell(QStringLiteral("syncFolderUnwritable"), synctexts::folderUnwritable(),
                         design.storeError ? design.storeError->message : QString(),
                         AlertStyle::Critical, [done] { finish(done, SyncOutcome::Failed); });
        return;
    case PushedDesign::Ended::Stored:
        syncalerts::tell(QStringLiteral("syncLandingPageSynchronized"),
                         synctexts::landingPageSynchronized(design.name), {},
                         AlertStyle::Informational,
                         [done] { finish(done, SyncOutcome::Completed); });
        return;
    }
}

} // namespace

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
    // A push of the slot asked for while one into this folder runs waits for that one's outcome.
    const QString running =
        pageName(slot) + QLatin1Char('@') + QString::number(quintptr(&m_folder), 16);
    if (!syncpushes::begin(running, std::move(done)))
        return;
    const Done ended = [running](SyncOutcome outcome) { syncpushes::end(running, outcome); };
    PushedDesign design;
    design.slot = slot;
    design.html = html.toUtf8();
    design.name = VXLandingPageService::nameForCustomLandingPageType(index);
    design.previewPath = VXLandingPageService::previewImagePathForCustomLandingPage(index);
    // The folder is written on a worker; the outcome is shown here.
    SyncFolder* folder = &m_folder;
    dispatch::global(dispatch::QoS::Default, [folder, design = std::move(design), ended]() mutable {
        storeDesign(*folder, design);
        dispatch::main([design = std::move(design), ended] { tellPushed(design, ended); });
    });
}

namespace {

// What a load takes from the folder, read off the main thread before the user is asked.
struct SyncedDesign {
    std::optional<Error> unreadableStore;
    bool pushed = false;
    bool present = false;
    SyncFolder::DocumentKind kind = SyncFolder::DocumentKind::Missing;
    std::optional<QString> html; // sanitised; nothing when it could not be read
    QString readError;
    QString name;
    QDateTime time;
    std::optional<QByteArray> preview;
};

SyncedDesign readSyncedDesign(const SyncFolder& folder, quint64 slot) {
    SyncedDesign design;
    const Result<Dict> values = folder.values();
    if (!values) {
        design.unreadableStore = values.error();
        return design;
    }
    const QVariant time = values->value(LandingPageSync::timeKey(slot));
    design.pushed = time.typeId() == QMetaType::QDateTime;
    design.kind = folder.documentKind(LandingPageSync::pageName(slot));
    design.present = design.kind == SyncFolder::DocumentKind::Regular;
    if (!design.pushed || !design.present)
        return design;
    design.time = time.toDateTime();
    const QVariant stored = values->value(LandingPageSync::nameKey(slot));
    design.name = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    const Result<QByteArray> bytes =
        folder.readDocument(LandingPageSync::pageName(slot), LandingPageSync::kMaxDesignBytes);
    // Another computer's design is outside HTML: it keeps its frame, styles and placeholders,
    // never scripts, handlers or loads from elsewhere.
    if (const std::optional<QString> text = bytes ? utf8Text(*bytes) : std::nullopt)
        design.html = HtmlSanitizer::sanitizeDocument(*text);
    else
        design.readError =
            bytes ? QStringLiteral("the page is not UTF-8 text") : bytes.error().toString();
    // The preview is taken whole before anything local changes.
    if (folder.hasDocument(LandingPageSync::previewName(slot))) {
        if (auto read = folder.readDocument(LandingPageSync::previewName(slot)))
            design.preview = *read;
        else
            SV_LOG_WARNING(QStringLiteral("The synchronized preview cannot be read: %1")
                               .arg(read.error().toString()));
    }
    return design;
}

void store(quint64 slot, const SyncedDesign& design, const LandingPageSync::Done& done) {
    const qint64 index = qint64(slot);
    if (const Status saved = VXLandingPageService::storeCustomLandingPage(*design.html, index);
        !saved) {
        SV_LOG_ERROR(QStringLiteral("The synchronized custom landing page could not be "
                                    "saved: %1")
                         .arg(saved.error().toString()));
        syncalerts::tell(QStringLiteral("syncLandingPageNotSaved"),
                         synctexts::landingPageNotSaved(), saved.error().message,
                         AlertStyle::Critical, [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    if (design.preview) {
        const QString local = VXLandingPageService::previewImagePathForCustomLandingPage(index);
        if (const Status copied = writeFileAtomically(local, *design.preview, 0644); !copied)
            SV_LOG_WARNING(QStringLiteral("The synchronized preview could not be saved: %1")
                               .arg(copied.error().toString()));
    }
    if (!design.name.isEmpty())
        VXLandingPageService::setName(design.name, index);
    finish(done, SyncOutcome::Completed);
}

void offer(quint64 slot, const SyncedDesign& design, const LandingPageSync::Done& done) {
    if (design.unreadableStore) {
        SV_LOG_ERROR(QStringLiteral("The synchronized custom landing page could not be looked "
                                    "up: %1")
                         .arg(design.unreadableStore->toString()));
        syncalerts::tell(QStringLiteral("syncFolderUnreadable"), synctexts::folderUnreadable(),
                         design.unreadableStore->message, AlertStyle::Critical,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    if (!design.pushed) {
        syncalerts::tell(QStringLiteral("syncNoLandingPage"),
                         synctexts::noLandingPageSynchronized(), {}, AlertStyle::Informational,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    if (design.kind == SyncFolder::DocumentKind::Link ||
        design.kind == SyncFolder::DocumentKind::NotRegular) {
        syncalerts::tell(QStringLiteral("syncLandingPageRefused"),
                         design.kind == SyncFolder::DocumentKind::Link
                             ? synctexts::landingPageIsLink()
                             : synctexts::landingPageNotRegular(),
                         synctexts::landingPageRefusedHint(), AlertStyle::Warning,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    if (!design.present) {
        syncalerts::tell(QStringLiteral("syncLandingPageMissing"), synctexts::landingPageMissing(),
                         synctexts::landingPageMissingHint(), AlertStyle::Warning,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    if (!design.html) {
        SV_LOG_ERROR(
            QStringLiteral("Error reading Landing Page from iCloud: %1").arg(design.readError));
        syncalerts::tell(QStringLiteral("syncLandingPageUnreadable"),
                         synctexts::landingPageUnreadable(), {}, AlertStyle::Warning,
                         [done] { finish(done, SyncOutcome::Failed); });
        return;
    }
    const QString when = synctexts::dateText(design.time);
    syncalerts::ask(QStringLiteral("syncLoadLandingPage"),
                    design.name.isEmpty()
                        ? synctexts::loadLandingPageQuestion(when)
                        : synctexts::loadNamedLandingPageQuestion(design.name, when),
                    synctexts::loadLandingPageWarning(), synctexts::loadCustomLandingPage(),
                    [slot, design, done](bool confirmed) {
                        if (!confirmed)
                            return finish(done, SyncOutcome::Cancelled);
                        store(slot, design, done);
                    });
}

} // namespace

void LandingPageSync::loadLandingPage(quint64 slot, Done done) {
    if (!m_folder.isSignedIn())
        return notSignedIn(done);
    // The folder's files are read (and the design sanitised) off the main thread: whatever the
    // folder holds, the application keeps answering.
    SyncFolder* folder = &m_folder;
    dispatch::global(dispatch::QoS::Default, [folder, slot, done] {
        SyncedDesign design = readSyncedDesign(*folder, slot);
        dispatch::main([slot, design = std::move(design), done] { offer(slot, design, done); });
    });
}

} // namespace sv
