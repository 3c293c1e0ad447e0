#include "settings/ManageFilenameWindowModel.h"

#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "settings/UploadsTexts.h"
#include "store/services/ManageFilenameViewModel.h"

namespace sv {

namespace {

ManageFilenameWindowModel::TokenText token(const QString& text) {
    return {text, text};
}

} // namespace

const QList<ManageFilenameWindowModel::TokenGroup>& ManageFilenameWindowModel::tokenGroups() {
    using TT = TokenText;
    static const QList<TokenGroup> groups{
        {uploadstexts::groupGeneral(),
         160,
         {{token(QStringLiteral("%filename%"))},
          {token(QStringLiteral("%filename-lower%"))},
          {token(QStringLiteral("%filename-ascii%"))},
          {token(QStringLiteral("%mnemonic%"))},
          {token(QStringLiteral("%uuid%"))}}},
        {uploadstexts::groupRandom(),
         140,
         {{token(QStringLiteral("%random-5%"))},
          {token(QStringLiteral("%random-10%"))},
          {token(QStringLiteral("%random-25%"))},
          {token(QStringLiteral("%random-50%"))}}},
        {uploadstexts::groupDate(),
         0,
         {{token(QStringLiteral("%year%")), token(QStringLiteral("%month%")),
           token(QStringLiteral("%day%"))},
          {token(QStringLiteral("%hour%")), token(QStringLiteral("%min%")),
           token(QStringLiteral("%sec%"))},
          {token(QStringLiteral("%unix-timestamp%")), token(QStringLiteral("%y-m-d-h-m-s%"))}}},
        {uploadstexts::groupPresets(),
         -1, // the full width
         {{TT{QStringLiteral("Original filename"), QStringLiteral("%filename%")},
           TT{QStringLiteral("Filename with random"), QStringLiteral("%filename%-%random-10%")},
           TT{QStringLiteral("UUID"), QStringLiteral("%uuid%")},
           TT{QStringLiteral("Filename with date"), QStringLiteral("%filename%-%y-m-d-h-m-s%")},
           TT{QStringLiteral("3 Mnemonics"), QStringLiteral("%mnemonic%-%mnemonic%-%mnemonic%")}}}},
    };
    return groups;
}

ManageFilenameWindowModel::ManageFilenameWindowModel(const std::optional<QString>& connectionKey,
                                                     QObject* parent)
    : ManageFilenameWindowModel(connectionKey, SettingsPageServices::standard(), parent) {}

ManageFilenameWindowModel::ManageFilenameWindowModel(const std::optional<QString>& connectionKey,
                                                     SettingsPageServices services, QObject* parent)
    : WindowModel(uploadstexts::editorTitle(), QSize(660, connectionKey ? 570 : 680), parent)
    , m_connectionKey(connectionKey)
    , m_services(std::move(services))
    , m_previews(new ManageFilenameViewModel(m_services.stores, this)) {
    setKeepsGeometry(false);
    m_upload = storedUploadPattern();
    m_capture = forConnection() ? QString() : storedCapturePattern();
    connect(m_previews, &ManageFilenameViewModel::previewFilenameChanged, this,
            &ManageFilenameWindowModel::previewsChanged);
    connect(m_previews, &ManageFilenameViewModel::previewFilenameCaptureChanged, this,
            &ManageFilenameWindowModel::previewsChanged);
}

QString ManageFilenameWindowModel::storedUploadPattern() const {
    return ManageFilenameHelper::filenameConfigForConnection(m_connectionKey.value_or(QString()),
                                                             m_services.stores);
}

QString ManageFilenameWindowModel::storedCapturePattern() const {
    return ManageFilenameHelper::captureConfigForConnection(QString(), m_services.stores);
}

void ManageFilenameWindowModel::setUploadPattern(const QString& pattern) {
    m_upload = pattern;
    Q_EMIT uploadPatternChanged();
    m_previews->refreshPreviews(pattern, std::nullopt);
}

void ManageFilenameWindowModel::setCapturePattern(const QString& pattern) {
    m_capture = pattern;
    Q_EMIT capturePatternChanged();
    m_previews->refreshPreviews(std::nullopt, pattern);
}

QString ManageFilenameWindowModel::uploadPreview() const {
    return uploadstexts::editorPreview(m_previews->previewFilename());
}

QString ManageFilenameWindowModel::capturePreview() const {
    return uploadstexts::editorPreview(m_previews->previewFilenameCapture());
}

void ManageFilenameWindowModel::fieldsShown() {
    m_previews->refreshPreviews(m_upload, m_capture);
}

void ManageFilenameWindowModel::save() {
    ManageFilenameHelper::setFilenameConfig(m_upload, m_connectionKey.value_or(QString()),
                                            m_services.stores);
    if (!forConnection())
        ManageFilenameHelper::setCaptureConfig(m_capture, QString(), m_services.stores);
    m_services.stores.plain.synchronize();
    m_previews->closeEditor();
    close();
}

void ManageFilenameWindowModel::cancel() {
    m_previews->closeEditor();
    close();
}

void ManageFilenameWindowModel::openHelp() {
    if (m_services.urls)
        m_services.urls->open(knowledgeBaseUrl(kHelpPath));
}

} // namespace sv
