#pragma once

// Reading a QR code that is on the screen: the user selects an area with the screenshot tool,
// the capture (a file in the private temporary folder, removed once read) is searched for QR
// codes with ZXing-C++ and the text of the one code found goes to the clipboard as plain text,
// announced by a notification. Several codes are listed in an alert for the user to copy; the
// capture is never uploaded. The tool is waited for and the picture searched on a background
// queue; alerts, the clipboard and the notifications are handled on the main thread.

#include "capture/ScreenshotCapture.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

class Clipboard;

namespace qrcode {

struct Detection {
    bool validImage = false;
    QStringList texts; // one per QR code found, in reading order
};
// The QR codes (only QR codes) in a picture.
QStringList detect(const QImage& image);
// The picture encoded in `bytes` searched; no valid image when it does not decode.
Detection detectInData(const QByteArray& bytes);

} // namespace qrcode

class QrCodeReader : public std::enable_shared_from_this<QrCodeReader> {
public:
    struct Services {
        ScreenshotCapture::Tool tool;
        std::function<std::shared_ptr<Clipboard>()> clipboard{}; // default: Clipboard::shared()
        // A user notification; default: NotificationHelper::notifyWithTitle.
        std::function<void(const QString& title, const QString& body)> notify{};
    };
    explicit QrCodeReader(Services services);

    // readQrcodeFromClipboard: — the whole operation; any thread (the flag has no effect).
    // Returns at once.
    void readQrcodeFromClipboard(bool flag = false);

private:
    void finish(const qrcode::Detection& detection);
    Services m_services;
};

} // namespace sv
