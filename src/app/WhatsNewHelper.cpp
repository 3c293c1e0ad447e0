#include "app/WhatsNewHelper.h"

#include "app/FeatureIcons.h"
#include "app/ShellTexts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

namespace sv {

QString WhatsNewHelper::hasSeenLatestWhatsNewKey() {
    return QStringLiteral("hasSeenLatestWhatsNew_8");
}

const QList<WhatsNewFeature>& WhatsNewHelper::features() {
    static const QList<WhatsNewFeature> rows = {
        {QStringLiteral("photo.artframe"), QStringLiteral("Updated Annotation Editor"),
         QStringLiteral("New Highlight annotation, movable zoom source, curved arrows and more.")},
        {QStringLiteral("lock.shield"), QStringLiteral("Encrypted Uploads"),
         QStringLiteral("Encrypt files before uploading to Object Storage and Protocol Services, only allowing "
                        "recipients to decrypt and view them.")},
        {QStringLiteral("sparkles"), QStringLiteral("AI-generated Filenames"),
         QStringLiteral("Automatically AI-generated filenames for screen shots are now included (limited daily "
                        "usage, no more OpenAI API key required).")},
        {QStringLiteral("checkerboard.rectangle"), QStringLiteral("Pixelate Screen Recordings"),
         QStringLiteral("Redact parts of your screen during recordings with the new pixelation tool.")},
        {QStringLiteral("trash"), QStringLiteral("Automatic Upload Deletion"),
         QStringLiteral("Automatically delete uploaded files from history and/or server after a specified time "
                        "period.")},
        {QStringLiteral("textformat.abc.dottedunderline"), QStringLiteral("Filenames"),
         QStringLiteral("Freely customise filenames for regular files and screen captures.")},
    };
    return rows;
}

WhatsNewViewModel::WhatsNewViewModel(QObject* parent)
    : WindowModel(shelltexts::whatsNewTitle(), QSize(550, 670), parent) {
    UserDefaults::standard().setBool(WhatsNewHelper::hasSeenLatestWhatsNewKey(), true);
}

QString WhatsNewViewModel::title() const {
    return shelltexts::whatsNewTitle();
}

QString WhatsNewViewModel::subtitle() const {
    return shelltexts::whatsNewSubtitle();
}

QString WhatsNewViewModel::getStartedTitle() const {
    return shelltexts::getStarted();
}

QString WhatsNewViewModel::openChangelogTitle() const {
    return shelltexts::openChangelog();
}

QString WhatsNewViewModel::featureMarkdown(const WhatsNewFeature& feature) {
    return QStringLiteral("**%1**\n\n%2").arg(feature.title, feature.description);
}

QImage WhatsNewViewModel::featureImage(const WhatsNewFeature& feature, int size, const QColor& colour) {
    return featureicons::image(feature.symbol, size, colour);
}

void WhatsNewViewModel::getStarted() {
    NotificationCenter::defaultCenter().post(notes::dismissWhatsNew);
}

void WhatsNewViewModel::openChangelog() {
    NotificationCenter::defaultCenter().post(notes::openChangelog);
}

} // namespace sv
