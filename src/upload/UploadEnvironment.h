#pragma once

// What the upload pipeline needs of the application around it: the connection chooser, the
// network state, the running-upload display, the connection settings and the archive status.
// The application registers its own implementation; the default one is headless (a scripted
// chooser; the network counts as reachable unless SV_OFFLINE is set).

#include "platform/Dict.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace sv {

// The chooser's answer. An empty connection key means the chooser was dismissed.
struct ConnectionChooserSelection {
    QString connectionKey;
    std::optional<bool> forceLandingPage;
    std::optional<bool> forceUrlShortener;
    std::optional<bool> forceAutomaticDeletion;
    QString filename; // the name shown, possibly edited
    std::optional<QDateTime> forceExpiryDate;
    std::optional<bool> forceEncryption;
};

using ConnectionChooserCallback = std::function<void(const ConnectionChooserSelection&)>;

class UploadEnvironment {
public:
    virtual ~UploadEnvironment() = default;

    // Shows the chooser; calls the callback once, on the main queue, with the choice. A
    // dismissal posts `uploadQueue` and answers with an empty connection key. The default form
    // answers from the file named by $SV_CHOOSER_ANSWERS (see UploadEnvironment.cpp), else
    // dismisses.
    virtual void showConnectionChooser(ConnectionChooserCallback callback, const QString& filename,
                                       qint64 numberOfFiles);
    virtual bool internetConnection();
    // The record the popover shows while an upload runs; an empty Dict clears it.
    virtual void setUploadInProgress(const Dict& record);
    virtual void openConnectionSettings();
    // The status item shown while a folder is archived; an empty title removes it.
    virtual void setZippingStatus(const QString& title);

    static std::shared_ptr<UploadEnvironment> shared();
    static void setShared(std::shared_ptr<UploadEnvironment> environment);
};

} // namespace sv

Q_DECLARE_METATYPE(sv::ConnectionChooserSelection)
