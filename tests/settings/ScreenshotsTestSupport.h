#pragma once

// What the Screen Capture page's tests share: a page over fake services (device lists, ffmpeg,
// renderer, key check, an in-memory keyring and a file panel answering the paths given), and
// alerts recorded and answered in order, the suppression box included.

#include "platform/AlertService.h"
#include "platform/FilePanel.h"
#include "platform/Keyring.h"
#include "platform/SecureDefaults.h"
#include "platform/UserDefaults.h"
#include "settings/pages/SettingsScreenshotsViewController.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <deque>
#include <memory>

namespace sv::test {

class AnsweringAlerts final : public AlertService {
public:
    struct Answer {
        int button = 0;
        bool suppressed = false;
    };
    QList<Alert> alerts;
    std::deque<Answer> answers; // in order; the default button afterwards

    QStringList titles() const {
        QStringList out;
        for (const Alert& alert : alerts)
            out << alert.title;
        return out;
    }

protected:
    void present(const Alert& alert) override {
        alerts << alert;
        AlertResponse r;
        if (!answers.empty()) {
            r.buttonIndex = answers.front().button;
            r.suppressed = answers.front().suppressed;
            answers.pop_front();
        } else {
            r.buttonIndex = alert.defaultButton;
        }
        r.buttonTitle = alert.buttons.value(r.buttonIndex);
        finishLater(r);
    }
};

// Answers each request with the next path (an empty one cancels).
class QueuedFilePanel final : public FilePanel {
public:
    std::deque<QString> paths;
    QList<FilePanelRequest> requests;
    void present(const FilePanelRequest& request, Completion completion) override {
        requests << request;
        QString path;
        if (!paths.empty()) {
            path = paths.front();
            paths.pop_front();
        }
        completion(path);
    }
};

struct PageFixture {
    std::shared_ptr<AnsweringAlerts> alerts = std::make_shared<AnsweringAlerts>();
    std::shared_ptr<QueuedFilePanel> files = std::make_shared<QueuedFilePanel>();
    MemoryKeyring keyring;
    CaptureDeviceList microphones;
    CaptureDeviceList cameras;
    FfmpegStatus ffmpeg = FfmpegReady;
    QString ffmpegPath = QStringLiteral("/opt/ffmpeg/bin/ffmpeg");
    int installs = 0;
    int reloads = 0;
    QStringList opened;
    bool dnd = true;
    bool x11 = false;

    PageFixture() {
        AlertService::setShared(alerts);
        if (!SecureDefaults::standard().hasSecret())
            SecureDefaults::standard().setSecret(QString(32, QLatin1Char('s')));
    }
    ~PageFixture() { AlertService::setShared(nullptr); }

    ScreenshotsPageServices services() {
        ScreenshotsPageServices s;
        s.audioInputs = [this] { return microphones; };
        s.videoInputs = [this] { return cameras; };
        s.ffmpegStatus = [this](QString* path) {
            *path = ffmpegPath;
            return ffmpeg;
        };
        s.installFfmpeg = [this] { ++installs; };
        s.reloadObserverStatus = [this] { ++reloads; };
        s.renderPreview = [](QSizeF size) {
            QImage image(size.toSize(), QImage::Format_ARGB32);
            image.fill(Qt::red);
            return image;
        };
        s.checkKey = [](const QString&) { return OpenAIKeyVerdict{}; };
        s.dndAvailable = [this] { return dnd; };
        s.x11Grab = [this] { return x11; };
        s.openUrl = [this](const QString& url) { opened << url; };
        s.filePanel = files;
        s.keyring = &keyring;
        return s;
    }

    // A loaded page with its device lists filled.
    std::unique_ptr<SettingsScreenshotsViewController> page() {
        auto made = std::make_unique<SettingsScreenshotsViewController>(services());
        made->setProperty("window", QStringLiteral("settings"));
        waitUntil([&] { return made->property("devicesLoaded").toBool(); });
        return made;
    }
};

inline QVariant value(const QObject* page, const char* name) {
    return page->property(name);
}

} // namespace sv::test
