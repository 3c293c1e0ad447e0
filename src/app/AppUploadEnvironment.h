#pragma once

// The running application's side of the upload pipeline: the connection chooser as a floating
// panel (one at a time, on the main thread), the archive status on the tray icon and the
// popover's status line, the upload-in-progress record kept by the delegate, the connection
// settings, and the network check of the default form.

#include "upload/UploadEnvironment.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace sv {

class ConnectionChooserModel;
class ScopedObserver;
class VXAppDelegate;

class AppUploadEnvironment : public UploadEnvironment {
public:
    // Shows the panel of a chooser and takes the model; answers with what hides the panel.
    using ChooserPresenter = std::function<std::function<void()>(ConnectionChooserModel* model)>;
    // Shows an archive's title on the tray icon; an empty title takes it away.
    using ZippingStatus = std::function<void(const QString& title)>;

    AppUploadEnvironment(VXAppDelegate& delegate, ChooserPresenter presenter, ZippingStatus zipping);
    ~AppUploadEnvironment() override;

    // A chooser that is open is replaced: its caller hears a dismissal (without `uploadQueue`).
    void showConnectionChooser(ConnectionChooserCallback callback, const QString& filename,
                               qint64 numberOfFiles) override;
    void setUploadInProgress(const Dict& record) override;
    void openConnectionSettings() override;
    void setZippingStatus(const QString& title) override;

    // Hides the open chooser, if any, and answers its caller as dismissed.
    void hideConnectionChooserWindow();
    bool chooserOpen() const { return bool(m_hide); }

private:
    void closeOpening();

    VXAppDelegate& m_delegate;
    ChooserPresenter m_presenter;
    ZippingStatus m_zipping;
    std::function<void()> m_hide;
    ConnectionChooserCallback m_callback;
    std::unique_ptr<ScopedObserver> m_closeObserver;
};

} // namespace sv
