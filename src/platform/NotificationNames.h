#pragma once

// Every named notification of the application, in one place.

#include <QString>

namespace sv::notes {

inline const QString ConnectionsChanged = QStringLiteral("ConnectionsChanged");
inline const QString ReloadConnectionsTable = QStringLiteral("ReloadConnectionsTable");
inline const QString ScrollConnectionsTableToBottom = QStringLiteral("ScrollConnectionsTableToBottom");
// Sign-in redirects that reached the application (the object holds the redirect's values).
inline const QString DropboxStatusUpdate = QStringLiteral("DropboxStatusUpdate");
inline const QString FlickrStatusUpdate = QStringLiteral("FlickrStatusUpdate");
inline const QString ImgurStatusUpdate = QStringLiteral("ImgurStatusUpdate");
inline const QString PcloudStatusUpdate = QStringLiteral("PcloudStatusUpdate");
inline const QString DUB_REGISTER_OAUTH = QStringLiteral("DUB_REGISTER_OAUTH");
inline const QString ZohoSignInResult = QStringLiteral("ZohoSignInResult");
inline const QString SettingsSplitViewControllerSetIndex = QStringLiteral("SettingsSplitViewControllerSetIndex");
inline const QString uploadStart = QStringLiteral("uploadStart");
inline const QString abortUpload = QStringLiteral("abortUpload");
inline const QString updateQueue = QStringLiteral("updateQueue");
inline const QString resetUploadPercentage = QStringLiteral("resetUploadPercentage");
inline const QString uploadQueue = QStringLiteral("uploadQueue");
inline const QString uploadEnd = QStringLiteral("uploadEnd");
inline const QString uploadEndDone = QStringLiteral("uploadEndDone");
inline const QString reloadHistory = QStringLiteral("reloadHistory");
inline const QString reloadPopover = QStringLiteral("reloadPopover");
inline const QString setStatus = QStringLiteral("setStatus");
inline const QString setStatusMenubarIcon = QStringLiteral("setStatusMenubarIcon");
inline const QString setUploadPercentage = QStringLiteral("setUploadPercentage");
inline const QString updateMenuBarIcon = QStringLiteral("updateMenuBarIcon");
inline const QString updateMenuBarIconWithPercentage =
    QStringLiteral("updateMenuBarIconWithPercentage");
inline const QString updateS3RegionForCurrentConnection =
    QStringLiteral("updateS3RegionForCurrentConnection");
inline const QString doSync = QStringLiteral("doSync");
// A history record changed outside an upload (its restricted link, say).
inline const QString syncDone = QStringLiteral("syncDone");
inline const QString ShowHistoryWindow = QStringLiteral("ShowHistoryWindow");
inline const QString CloseConnectionChooser = QStringLiteral("CloseConnectionChooser");
inline const QString dismissWhatsNew = QStringLiteral("dismissWhatsNew");
inline const QString dismissActivityLog = QStringLiteral("dismissActivityLog");
inline const QString stopiOSCaptureSession = QStringLiteral("stopiOSCaptureSession");
inline const QString updateMenuBarIconWithCachedPercentage =
    QStringLiteral("updateMenuBarIconWithCachedPercentage");
inline const QString ShowPopover = QStringLiteral("ShowPopover");
inline const QString TogglePopover = QStringLiteral("TogglePopover");
inline const QString closePopover = QStringLiteral("closePopover");
inline const QString popoverWillBeShown = QStringLiteral("popoverWillBeShown");
inline const QString reloadSettings = QStringLiteral("reloadSettings");
inline const QString showLandingPageEditor = QStringLiteral("showLandingPageEditor");
inline const QString createNewCloudConnection = QStringLiteral("createNewCloudConnection");
inline const QString openChangelog = QStringLiteral("openChangelog");
inline const QString uploadClipboard = QStringLiteral("uploadClipboard");
inline const QString uploadFinderSelection = QStringLiteral("uploadFinderSelection");
inline const QString testProgressNotification = QStringLiteral("testProgressNotification");
// Posted by the user defaults after a value changed; the user info holds "key".
inline const QString UserDefaultsDidChange = QStringLiteral("UserDefaultsDidChange");
// The history views: a tag changed, a synchronisation pass ended, one upload to show (its
// identifier under "object" in the user info).
inline const QString historyReload = QStringLiteral("historyReload");
inline const QString HistoryUploadWithId = QStringLiteral("HistoryUploadWithId");
inline const QString HistoryUploadWithIdKey = QStringLiteral("object");
// Screen recording: the popover empties and hides its recording timer and stop button;
// ffmpeg was installed.
inline const QString popupHideRecording = QStringLiteral("popupHideRecording");
inline const QString FfmpegInstallationStatusUpdate = QStringLiteral("FfmpegInstallationStatusUpdate");
// The recording clock (user info "text"), and the popover's cancel, stop and restart.
inline const QString popupUpdateRecording = QStringLiteral("popupUpdateRecording");
inline const QString screenRecordingNotificationCancel =
    QStringLiteral("screenRecordingNotificationCancel");
inline const QString screenRecordingNotificationEnd = QStringLiteral("screenRecordingNotificationEnd");
inline const QString screenRecordingNotificationRestart =
    QStringLiteral("screenRecordingNotificationRestart");

// The connection wizard's navigation (the provider tag of ...Perform under "tag" in the user
// info, the page identifier of CreateConnection under "id"), and the debug-menu switch.
inline const QString kWizardSegueCloudLogin = QStringLiteral("kWizardSegueCloudLogin");
inline const QString kWizardSegueCustomCloudSelection = QStringLiteral("kWizardSegueCustomCloudSelection");
inline const QString kWizardSegueIntro = QStringLiteral("kWizardSegueIntro");
inline const QString kWizardSegueSuccess = QStringLiteral("kWizardSegueSuccess");
inline const QString kWizardClose = QStringLiteral("kWizardClose");
inline const QString kWizardSegueCustomCloudSelectionPerform =
    QStringLiteral("kWizardSegueCustomCloudSelectionPerform");
inline const QString kWizardSegueCreateConnection = QStringLiteral("kWizardSegueCreateConnection");
inline const QString DebugMenuToggled = QStringLiteral("DebugMenuToggled");
// The settings window's page switch: the page identifier under the change key; the row under
// "selectionIndex" for SetIndex.
inline const QString SettingsSplitViewControllerChange = QStringLiteral("SettingsSplitViewControllerChange");
inline const QString SettingsSplitViewControllerChangeKey = QStringLiteral("SettingsSplitViewControllerChangeKey");
inline const QString SettingsSplitViewControllerReset = QStringLiteral("SettingsSplitViewControllerReset");
// Asks the popover to open the settings window.
inline const QString openSettingsWindow = QStringLiteral("openSettingsWindow");

// A right click on a row of the list-style history window: "rowId" (the row) and "event" (the
// press, its global "x" and "y").
inline const QString SkyvesselHistoryItemRightClick = QStringLiteral("SkyvesselHistoryItemRightClick");

} // namespace sv::notes
