#include "history/HistoryHelper.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QCoreApplication>
#include <QTimer>

namespace sv {
namespace {

HistoryHelper::Maker& historyMaker() {
    static HistoryHelper::Maker maker;
    return maker;
}

HistoryHelper::Maker& manageTagsMaker() {
    static HistoryHelper::Maker maker;
    return maker;
}

HistoryHelper::RestrictedWindowOpener& restrictedOpener() {
    static HistoryHelper::RestrictedWindowOpener opener;
    return opener;
}

} // namespace

std::unique_ptr<HistoryWindowController> HistoryHelper::historyWindow() {
    const Maker& maker = historyMaker();
    return maker ? maker() : nullptr;
}

void HistoryHelper::setHistoryWindowMaker(Maker maker) {
    historyMaker() = std::move(maker);
}

std::unique_ptr<HistoryWindowController> HistoryHelper::manageTagsWindow() {
    const Maker& maker = manageTagsMaker();
    return maker ? maker() : nullptr;
}

void HistoryHelper::setManageTagsWindowMaker(Maker maker) {
    manageTagsMaker() = std::move(maker);
}

void HistoryHelper::openWindowAndShowUploadWithId(const QString& identifier) {
    NotificationCenter::defaultCenter().post(notes::ShowHistoryWindow);
    // A precise timer: a coarse one may fire a few milliseconds before the 0.1 s are up.
    QTimer::singleShot(kShowUploadDelayMs, Qt::PreciseTimer, QCoreApplication::instance(), [identifier] {
        NotificationCenter::defaultCenter().post(
            notes::HistoryUploadWithId, Dict{{notes::HistoryUploadWithIdKey, identifier}});
    });
}

void HistoryHelper::openRestrictedUrlWindow(const HistoryStore::UploadPtr& upload) {
    if (const RestrictedWindowOpener& opener = restrictedOpener())
        opener(upload);
}

void HistoryHelper::setRestrictedUrlWindowOpener(RestrictedWindowOpener opener) {
    restrictedOpener() = std::move(opener);
}

} // namespace sv
