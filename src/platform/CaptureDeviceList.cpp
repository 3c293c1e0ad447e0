#include "platform/CaptureDeviceList.h"

#include "platform/AudioSources.h"
#include "platform/Log.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace sv {

QList<CaptureDevice> parsePactlSources(const QByteArray& json) {
    QList<CaptureDevice> out;
    const QJsonArray sources = QJsonDocument::fromJson(json).array();
    for (const QJsonValue& source : sources) {
        const QString name = source.toObject().value(QLatin1String("name")).toString();
        if (name.isEmpty())
            continue;
        QString title = source.toObject().value(QLatin1String("description")).toString();
        out.append({name, title.isEmpty() ? name : title});
    }
    return out;
}

CaptureDeviceList listAudioInputs() {
    CaptureDeviceList list;
    const auto sources = audioSources();
    if (!sources) {
        SV_LOG_WARNING(
            QStringLiteral("Cannot list the sound inputs: %1").arg(sources.error().message));
        return list;
    }
    for (const AudioSourceDescription& source : sources.value()) {
        list.devices.append({source.name, source.description});
        if (source.isDefault)
            list.defaultId = source.name;
    }
    return list;
}

CaptureDeviceList listVideoInputs() {
    CaptureDeviceList list;
    QStringList nodes = QDir(QStringLiteral("/dev"))
                            .entryList({QStringLiteral("video*")}, QDir::System | QDir::Files);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(nodes.begin(), nodes.end(), numeric);
    for (const QString& node : std::as_const(nodes)) {
        const QString path = QStringLiteral("/dev/") + node;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability caps{};
        const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
        ::close(fd);
        if (!ok)
            continue;
        const quint32 deviceCaps =
            (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (!(deviceCaps & V4L2_CAP_VIDEO_CAPTURE))
            continue;
        const QString title = QString::fromUtf8(reinterpret_cast<const char*>(caps.card));
        list.devices.append({path, title.isEmpty() ? node : title});
    }
    if (!list.devices.isEmpty())
        list.defaultId = list.devices.first().uniqueId;
    return list;
}

} // namespace sv
