// The sound server's sources through libpulse's introspection, on a main loop of its own that
// runs until both answers are in.
#include "platform/AudioSources.h"

#include <pulse/pulseaudio.h>

namespace sv {

namespace {

const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Audio");

struct Query {
    pa_mainloop* loop = nullptr;
    QList<AudioSourceDescription> sources;
    QString defaultName;
    int pending = 0;
    bool failed = false;

    void done() {
        if (--pending == 0)
            pa_mainloop_quit(loop, 0);
    }
};

void onSource(pa_context*, const pa_source_info* info, int eol, void* data) {
    auto* q = static_cast<Query*>(data);
    if (eol < 0) {
        q->failed = true;
        q->done();
        return;
    }
    if (eol > 0) {
        q->done();
        return;
    }
    if (!info || !info->name)
        return;
    AudioSourceDescription source;
    source.name = QString::fromUtf8(info->name);
    source.description = info->description ? QString::fromUtf8(info->description) : source.name;
    q->sources.append(source);
}

void onServer(pa_context*, const pa_server_info* info, void* data) {
    auto* q = static_cast<Query*>(data);
    if (info && info->default_source_name)
        q->defaultName = QString::fromUtf8(info->default_source_name);
    q->done();
}

void onState(pa_context* context, void* data) {
    auto* q = static_cast<Query*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        q->pending = 2;
        pa_operation_unref(pa_context_get_server_info(context, &onServer, q));
        pa_operation_unref(pa_context_get_source_info_list(context, &onSource, q));
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        q->failed = true;
        pa_mainloop_quit(q->loop, 1);
        break;
    default:
        break;
    }
}

} // namespace

Result<QList<AudioSourceDescription>> pulseAudioSources() {
    Query q;
    q.loop = pa_mainloop_new();
    if (!q.loop)
        return makeError(kDomain, 1, QStringLiteral("The sound inputs cannot be listed."));
    pa_context* context = pa_context_new(pa_mainloop_get_api(q.loop), "Skyvessel");
    QString failure;
    if (!context) {
        failure = QStringLiteral("no memory");
    } else {
        pa_context_set_state_callback(context, &onState, &q);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            failure = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        } else {
            int result = 0;
            pa_mainloop_run(q.loop, &result);
            if (q.failed)
                failure = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
        }
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_mainloop_free(q.loop);
    if (!failure.isEmpty())
        return makeError(kDomain, 1,
                         QStringLiteral("The sound inputs cannot be listed: %1.").arg(failure));
    for (AudioSourceDescription& source : q.sources)
        source.isDefault = source.name == q.defaultName;
    return q.sources;
}

} // namespace sv
