#include "capture/QrCodeReader.h"

#include "capture/CaptureArgv.h"
#include "capture/QrCodeTexts.h"
#include "capture/QrDecoderModule.h"
#include "platform/AlertService.h"
#include "platform/Clipboard.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/Modules.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/Paths.h"
#include "store/services/NotificationHelper.h"
#include "upload/HtmlSanitizer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace sv {

namespace qrcode {

QStringList detect(const QImage& image) {
    if (image.isNull())
        return {};
    const auto* decoder = modules::load<QrDecoderModule>("qr");
    if (!decoder)
        return {};
    return decoder->decode(image);
}

Detection detectInData(const QByteArray& bytes) {
    Detection detection;
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes))
        return detection;
    detection.validImage = true;
    detection.texts = detect(image);
    return detection;
}

} // namespace qrcode

namespace {

void closeAlert(const QString& identifier, const QString& title, const QStringList& texts = {}) {
    Alert alert;
    alert.identifier = identifier;
    alert.title = title;
    alert.buttons = {qrtexts::close()};
    alert.style = AlertStyle::Warning;
    alert.selectableTexts = texts;
    AlertService::shared()->show(std::move(alert));
}

} // namespace

QrCodeReader::QrCodeReader(Services services)
    : m_services(std::move(services)) {
    if (!m_services.clipboard)
        m_services.clipboard = [] { return Clipboard::shared(); };
    if (!m_services.notify)
        m_services.notify = [](const QString& title, const QString& body) {
            NotificationHelper::notifyWithTitle(title, body);
        };
}

void QrCodeReader::readQrcodeFromClipboard(bool flag) {
    auto self = shared_from_this();
    if (QCoreApplication::instance() &&
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        dispatch::main([self, flag] { self->readQrcodeFromClipboard(flag); });
        return;
    }
    m_services.notify(qrtexts::capturingTitle(), qrtexts::capturingBody());
    // A private temporary file: the folder is the user's own (0700).
    const QDateTime now = QDateTime::currentDateTime();
    auto path =
        paths::uniqueTemporaryPath(QStringLiteral("-QR-Code-Screen-Shot-%1-%2.png")
                                       .arg(now.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")))
                                       .arg(now.time().msec() / 10, 2, 10, QLatin1Char('0')));
    if (!path) {
        SV_LOG_ERROR(path.error().message);
        return;
    }
    const QString target = *path;
    const QStringList argv = captureArgv(CaptureRequest{.qrcode = true}, false, 0, target);
    dispatch::global(dispatch::QoS::Default, [self, argv, target] {
        self->m_services.tool(argv);
        QFile file(target);
        if (!QFileInfo(target).isFile() || !file.open(QIODevice::ReadOnly)) {
            SV_LOG_ERROR(qrtexts::fileMissing().arg(target));
            return;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        // Nothing of the capture stays behind once it was read.
        QFile::remove(target);
        SV_LOG_INFO(qrtexts::foundImageData().arg(bytes.size()));
        const qrcode::Detection detection = qrcode::detectInData(bytes);
        dispatch::main([self, detection] { self->finish(detection); });
    });
}

void QrCodeReader::finish(const qrcode::Detection& detection) {
    if (!detection.validImage) {
        SV_LOG_ERROR(qrtexts::notAnImage());
        closeAlert(QStringLiteral("qrNoImage"), qrtexts::noImage());
        return;
    }
    if (detection.texts.isEmpty()) {
        closeAlert(QStringLiteral("qrNoCode"), qrtexts::noCode());
        return;
    }
    if (detection.texts.size() > 1) {
        QStringList texts;
        for (const QString& text : detection.texts)
            if (!text.isEmpty())
                texts << text;
        closeAlert(QStringLiteral("qrMultipleCodes"), qrtexts::multipleCodes(), texts);
        return;
    }
    const QString text = detection.texts.first();
    if (text.isEmpty()) {
        closeAlert(QStringLiteral("qrEmptyCode"), qrtexts::emptyCode());
        return;
    }
    if (auto clipboard = m_services.clipboard())
        clipboard->setText(text);
    // The code's text is anyone's: notification bodies are markup on most desktops, so it goes
    // there as text, never as markup. The clipboard has it as it is.
    m_services.notify(qrtexts::copiedTitle(), HtmlSanitizer::escape(text));
    NotificationCenter::defaultCenter().post(
        notes::setStatusMenubarIcon,
        {{QStringLiteral("iconName"), QStringLiteral("menu-success")}});
}

} // namespace sv
