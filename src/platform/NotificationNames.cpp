#include "platform/NotificationNames.h"

namespace sv::notes {

const QString ConnectionsChanged = QStringLiteral("ConnectionsChanged");
const QString ReloadConnectionsTable = QStringLiteral("ReloadConnectionsTable");
const QString ScrollConnectionsTableToBottom = QStringLiteral("ScrollConnectionsTableToBottom");
const QString DropboxStatusUpdate = QStringLiteral("DropboxStatusUpdate");
const QString FlickrStatusUpdate = QStringLiteral("FlickrStatusUpdate");
const QString ImgurStatusUpdate = QStringLiteral("ImgurStatusUpdate");
const QString PcloudStatusUpdate = QStringLiteral("PcloudStatusUpdate");
const QString DUB_REGISTER_OAUTH = QStringLiteral("DUB_REGISTER_OAUTH");
const QString ZohoSignInResult = QStringLiteral("ZohoSignInResult");
const QString SettingsSplitViewControllerSetIndex = QStringLiteral("SettingsSplitViewControllerSetIndex");
const QString uploadStart = QStringLiteral("uploadStart");
const QString abortUpload = QStringLiteral("abortUpload");
const QString updateQueue = QStringLiteral("updateQueue");
const QString resetUploadPercentage = QStringLiteral("resetUploadPercentage");
const QString uploadQueue = QStringLiteral("uploadQueue");
const QString uploadEnd = QStringLiteral("uploadEnd");
const QString uploadEndDone = QStringLiteral("uploadEndDone");
const QString reloadHistory = QStringLiteral("reloadHistory");
const QString reloadPopover = QStringLiteral("reloadPopover");
const QString setStatus = QStringLiteral("setStatus");
const QString setStatusMenubarIcon = QStringLiteral("setStatusMenubarIcon");
const QString setUploadPercentage = QStringLiteral("setUploadPercentage");
const QString updateMenuBarIcon = QStringLiteral("updateMenuBarIcon");
const QString updateMenuBarIconWithPercentage = QStringLiteral("updateMenuBarIconWithPercentage");
const QString updateS3RegionForCurrentConnection = QStringLiteral("updateS3RegionForCurrentConnection");
const QString doSync = QStringLiteral("doSync");
const QString syncDone = QStringLiteral("syncDone");
const QString ShowHistoryWindow = QStringLiteral("ShowHistoryWindow");
const QString CloseConnectionChooser = QStringLiteral("CloseConnectionChooser");
const QString dismissWhatsNew = QStringLiteral("dismissWhatsNew");
const QString dismissActivityLog = QStringLiteral("dismissActivityLog");
const QString stopiOSCaptureSession = QStringLiteral("stopiOSCaptureSession");
const QString updateMenuBarIconWithCachedPercentage = QStringLiteral("updateMenuBarIconWithCachedPercentage");
const QString ShowPopover = QStringLiteral("ShowPopover");
const QString TogglePopover = QStringLiteral("TogglePopover");
const QString closePopover = QStringLiteral("closePopover");
const QString popoverWillBeShown = QStringLiteral("popoverWillBeShown");
const QString reloadSettings = QStringLiteral("reloadSettings");
const QString showLandingPageEditor = QStringLiteral("showLandingPageEditor");
const QString createNewCloudConnection = QStringLiteral("createNewCloudConnection");
const QString openChangelog = QStringLiteral("openChangelog");
const QString uploadClipboard = QStringLiteral("uploadClipboard");
const QString uploadFinderSelection = QStringLiteral("uploadFinderSelection");
const QString testProgressNotification = QStringLiteral("testProgressNotification");
const QString UserDefaultsDidChange = QStringLiteral("UserDefaultsDidChange");
const QString historyReload = QStringLiteral("historyReload");
const QString HistoryUploadWithId = QStringLiteral("HistoryUploadWithId");
const QString HistoryUploadWithIdKey = QStringLiteral("object");
const QString popupHideRecording = QStringLiteral("popupHideRecording");
const QString FfmpegInstallationStatusUpdate = QStringLiteral("FfmpegInstallationStatusUpdate");
const QString popupUpdateRecording = QStringLiteral("popupUpdateRecording");
const QString screenRecordingNotificationCancel = QStringLiteral("screenRecordingNotificationCancel");
const QString screenRecordingNotificationEnd = QStringLiteral("screenRecordingNotificationEnd");
const QString screenRecordingNotificationRestart = QStringLiteral("screenRecordingNotificationRestart");
const QString kWizardSegueCloudLogin = QStringLiteral("kWizardSegueCloudLogin");
const QString kWizardSegueCustomCloudSelection = QStringLiteral("kWizardSegueCustomCloudSelection");
const QString kWizardSegueIntro = QStringLiteral("kWizardSegueIntro");
const QString kWizardSegueSuccess = QStringLiteral("kWizardSegueSuccess");
const QString kWizardClose = QStringLiteral("kWizardClose");
const QString kWizardSegueCustomCloudSelectionPerform =
    QStringLiteral("kWizardSegueCustomCloudSelectionPerform");
const QString kWizardSegueCreateConnection = QStringLiteral("kWizardSegueCreateConnection");
const QString DebugMenuToggled = QStringLiteral("DebugMenuToggled");
const QString SettingsSplitViewControllerChange = QStringLiteral("SettingsSplitViewControllerChange");
const QString SettingsSplitViewControllerChangeKey = QStringLiteral("SettingsSplitViewControllerChangeKey");
const QString SettingsSplitViewControllerReset = QStringLiteral("SettingsSplitViewControllerReset");
const QString openSettingsWindow = QStringLiteral("openSettingsWindow");

const QString SkyvesselHistoryItemRightClick = QStringLiteral("SkyvesselHistoryItemRightClick");

} // namespace sv::notes
