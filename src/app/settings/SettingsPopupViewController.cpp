#include "app/settings/SettingsPopupViewController.h"

#include "app/settings/SettingsPagesTexts.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace sv {

namespace {

const QString kCount = QStringLiteral("numberOfUploadsInHistory");
const QString kCondensed = QStringLiteral("popupHistoryCondensed");

void postReloadPopover() {
    dispatch::main([] { NotificationCenter::defaultCenter().post(notes::reloadPopover); });
}

} // namespace

const QList<int>& SettingsPopupViewController::counts() {
    static const QList<int> list = {10, 25, 50, 100};
    return list;
}

int SettingsPopupViewController::indexForCount(qint64 stored) {
    if (stored == 0 || stored == 10)
        return 0;
    if (stored == 25)
        return 1;
    if (stored == 50)
        return 2;
    return 3;
}

const QStringList& SettingsPopupViewController::quickdialKeys() {
    static const QStringList keys = {
        QStringLiteral("quickdial_composeNote"),      QStringLiteral("quickdial_captureSelection"),
        QStringLiteral("quickdial_captureAnnotate"),  QStringLiteral("quickdial_capturePretty"),
        QStringLiteral("quickdial_captureCountdown"), QStringLiteral("quickdial_captureRecording"),
        QStringLiteral("quickdial_importDevice")};
    return keys;
}

SettingsPopupViewController::SettingsPopupViewController(QObject* parent)
    : WindowModel(settingspagetexts::popupTitle(), QSize(620, 520), parent) {
    const UserDefaults& defaults = UserDefaults::standard();
    m_countIndex = indexForCount(defaults.integerForKey(kCount));
    m_condensed = defaults.boolForKey(kCondensed);
    for (const QString& key : quickdialKeys())
        m_quickdial << defaults.boolForKey(key);
    m_preview = previewRow();
}

void SettingsPopupViewController::setCountIndex(int index) {
    if (index < 0 || index >= counts().size())
        return;
    const bool changed = index != m_countIndex;
    m_countIndex = index;
    UserDefaults::standard().setInteger(kCount, counts().at(index));
    postReloadPopover();
    if (changed)
        Q_EMIT countIndexChanged();
}

void SettingsPopupViewController::setStyleIndex(int index) {
    if (index < 0 || index > 1)
        return;
    const bool changed = (index != 0) != m_condensed;
    m_condensed = index != 0;
    UserDefaults::standard().setBool(kCondensed, m_condensed);
    postReloadPopover();
    QPointer<SettingsPopupViewController> self(this);
    dispatch::main([self] {
        if (self)
            self->reloadPreview();
    });
    if (changed)
        Q_EMIT styleIndexChanged();
}

void SettingsPopupViewController::setQuickdial(int box, bool on) {
    if (box < 0 || box >= m_quickdial.size() || m_quickdial.at(box) == on)
        return;
    m_quickdial[box] = on;
    updateQuickdial();
}

void SettingsPopupViewController::updateQuickdial() {
    UserDefaults& defaults = UserDefaults::standard();
    for (qsizetype i = 0; i < quickdialKeys().size(); ++i)
        defaults.setBool(quickdialKeys().at(i), m_quickdial.value(i));
    Q_EMIT quickdialChanged();
}

Upload SettingsPopupViewController::sampleUpload() {
    Upload sample;
    sample.originalFilename = settingspagetexts::sampleFilename();
    sample.date = QDateTime::currentDateTimeUtc().addSecs(-28800);
    return sample;
}

std::unique_ptr<RecentUploadRowModel> SettingsPopupViewController::previewRow() const {
    RecentUploadRowInput sample;
    sample.upload = sampleUpload();
    sample.filenameStr = sample.upload->originalFilename;
    sample.preview = true;
    sample.condensed = m_condensed;
    return std::make_unique<RecentUploadRowModel>(std::move(sample));
}

void SettingsPopupViewController::reloadPreview() {
    m_preview = previewRow();
    ++m_previewBuilds;
    Q_EMIT previewChanged();
}

} // namespace sv
