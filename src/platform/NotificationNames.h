#pragma once

// Every named notification of the application, in one place. They are defined once, in
// NotificationNames.cpp, so that a file including this one does not construct each of them at
// start-up again; they are not to be read by another object's constructor at start-up.

#include <QString>

namespace sv::notes {

extern const QString ConnectionsChanged;
extern const QString ReloadConnectionsTable;
extern const QString ScrollConnectionsTableToBottom;
// Sign-in redirects that reached the application (the object holds the redirect's values).
extern const QString DropboxStatusUpdate;
extern const QString FlickrStatusUpdate;
extern const QString ImgurStatusUpdate;
extern const QString PcloudStatusUpdate;
extern const QString DUB_REGISTER_OAUTH;
extern const QString ZohoSignInResult;
extern const QString SettingsSplitViewControllerSetIndex;
extern const QString uploadStart;
extern const QString abortUpload;
extern const QString updateQueue;
extern const QString resetUploadPercentage;
extern const QString uploadQueue;
extern const QString uploadEnd;
extern const QString uploadEndDone;
extern const QString reloadHistory;
extern const QString reloadPopover;
extern const QString setStatus;
extern const QString setStatusMenubarIcon;
extern const QString setUploadPercentage;
extern const QString updateMenuBarIcon;
extern const QString updateMenuBarIconWithPercentage;
extern const QString updateS3RegionForCurrentConnection;
extern const QString doSync;
// A history record changed outside an upload (its restricted link, say).
extern const QString syncDone;
extern const QString ShowHistoryWindow;
extern const QString CloseConnectionChooser;
extern const QString dismissWhatsNew;
extern const QString dismissActivityLog;
extern const QString stopiOSCaptureSession;
extern const QString updateMenuBarIconWithCachedPercentage;
extern const QString ShowPopover;
extern const QString TogglePopover;
extern const QString closePopover;
extern const QString popoverWillBeShown;
extern const QString reloadSettings;
extern const QString showLandingPageEditor;
extern const QString createNewCloudConnection;
extern const QString openChangelog;
extern const QString uploadClipboard;
extern const QString uploadFinderSelection;
extern const QString testProgressNotification;
// Posted by the user defaults after a value changed; the user info holds "key".
extern const QString UserDefaultsDidChange;
// The history views: a tag changed, a synchronisation pass ended, one upload to show (its
// identifier under "object" in the user info).
extern const QString historyReload;
extern const QString HistoryUploadWithId;
extern const QString HistoryUploadWithIdKey;
// Screen recording: the popover empties and hides its recording timer and stop button;
// ffmpeg was installed.
extern const QString popupHideRecording;
extern const QString FfmpegInstallationStatusUpdate;
// The recording clock (user info "text"), and the popover's cancel, stop and restart.
extern const QString popupUpdateRecording;
extern const QString screenRecordingNotificationCancel;
extern const QString screenRecordingNotificationEnd;
extern const QString screenRecordingNotificationRestart;

// The connection wizard's navigation (the provider tag of ...Perform under "tag" in the user
// info, the page identifier of CreateConnection under "id"), and the debug-menu switch.
extern const QString kWizardSegueCloudLogin;
extern const QString kWizardSegueCustomCloudSelection;
extern const QString kWizardSegueIntro;
extern const QString kWizardSegueSuccess;
extern const QString kWizardClose;
extern const QString kWizardSegueCustomCloudSelectionPerform;
extern const QString kWizardSegueCreateConnection;
extern const QString DebugMenuToggled;
// The settings window's page switch: the page identifier under the change key; the row under
// "selectionIndex" for SetIndex.
extern const QString SettingsSplitViewControllerChange;
extern const QString SettingsSplitViewControllerChangeKey;
extern const QString SettingsSplitViewControllerReset;
// Asks the popover to open the settings window.
extern const QString openSettingsWindow;

// A right click on a row of the list-style history window: "rowId" (the row) and "event" (the
// press, its global "x" and "y").
extern const QString SkyvesselHistoryItemRightClick;

} // namespace sv::notes
