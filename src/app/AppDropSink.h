#pragma once

// The application's end of a drop: what the drop router decides, done: uploads through the
// upload engine with the drop's overrides, the rest in the waiting list, the archive, the
// shortener (the status item's with its short link in large type), the web image in the
// application folder, the usage event, the menu-bar icon and `omitLandingPage`.

#include "popover/DropRouter.h"

namespace sv {

class AppDropSink final : public DropSink {
public:
    bool exists(const QString& path) override;
    void updateMenuBarIcon() override;
    void setOmitLandingPage() override;
    void showConnectionChooser(ConnectionChooserCallback callback) override;
    void upload(const QString& path, const DropOverrides& overrides,
                qint64 numberOfUploads) override;
    void enqueue(const QStringList& paths) override;
    void uploadArchive(const QStringList& paths, const DropOverrides& overrides) override;
    void shorten(const QString& text, bool base64, bool largeType) override;
    QString writeWebImage(const QByteArray& data) override;
    void track(const QString& event) override;

    // The sink of the running application (it lives as long as the process).
    static AppDropSink& shared();
};

} // namespace sv
