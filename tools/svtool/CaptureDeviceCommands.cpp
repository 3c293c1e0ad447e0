// Capture device verbs: the sound server's sources and the cameras a recording can use.
#include "Command.h"
#include "platform/AudioSources.h"
#include "platform/CaptureDeviceList.h"

#include <QJsonArray>
#include <QJsonObject>

namespace sv::tool {

namespace {

int listAudioSources(const Args& args) {
    const auto sources = audioSources();
    if (!sources)
        return fail(sources.error().message);
    QJsonArray out;
    for (const AudioSourceDescription& s : sources.value()) {
        if (args.json)
            out.append(QJsonObject{{QStringLiteral("name"), s.name},
                                   {QStringLiteral("description"), s.description},
                                   {QStringLiteral("default"), s.isDefault}});
        else
            print(QStringLiteral("%1%2\t%3")
                      .arg(s.isDefault ? QStringLiteral("* ") : QString(), s.name, s.description));
    }
    if (args.json)
        printJson(out);
    return 0;
}

int listCameras(const Args& args) {
    const CaptureDeviceList cameras = listVideoInputs();
    QJsonArray out;
    for (const CaptureDevice& c : cameras.devices) {
        const bool isDefault = c.uniqueId == cameras.defaultId;
        if (args.json)
            out.append(QJsonObject{{QStringLiteral("id"), c.uniqueId},
                                   {QStringLiteral("description"), c.localizedName},
                                   {QStringLiteral("default"), isDefault}});
        else
            print(QStringLiteral("%1%2\t%3")
                      .arg(isDefault ? QStringLiteral("* ") : QString(), c.uniqueId,
                           c.localizedName));
    }
    if (args.json)
        printJson(out);
    return 0;
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("audio-sources"),
                QStringLiteral("audio-sources [--json]   # the sound server's sources (name, "
                               "description, which is the default)"),
                {}, listAudioSources);
SV_TOOL_COMMAND(QStringLiteral("cameras"),
                QStringLiteral("cameras [--json]   # the video-capture devices (id, description, "
                               "which is the default)"),
                {}, listCameras);

} // namespace sv::tool
