#include "recording/WebcamPreview.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingControlTexts.h"
#include "recording/RecordingWindowModels.h"
#include "recording/VXScreenCapture.h"

namespace sv {

namespace {
const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Camera");
} // namespace

WebcamPreview::WebcamPreview(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services)) {}

WebcamPreview::~WebcamPreview() {
    end();
}

QString WebcamPreview::chooseCamera(const CaptureDeviceList& cameras, const QString& storedId) {
    if (!storedId.isEmpty())
        for (const CaptureDevice& d : cameras.devices)
            if (d.uniqueId == storedId)
                return storedId;
    if (!cameras.defaultId.isEmpty())
        return cameras.defaultId;
    return cameras.devices.isEmpty() ? QString() : cameras.devices.first().uniqueId;
}

void WebcamPreview::start(const QPoint& position) {
    if (m_model && m_model->shown())
        return;
    end();
    const quint64 generation = ++m_generation;
    auto* model = new WebcamPreviewModel(
        UserDefaults::standard().boolForKey(kMirrorWebcamVideoKey));
    model->setPosition(position);
    m_model = model;
    if (m_services.openWindow)
        m_services.openWindow(model);
    if (!model->parent())
        model->setParent(this);

    const QString stored = UserDefaults::standard().stringForKey(kSelectedWebcamUniqueIdKey);
    const auto cameras = m_services.cameras;
    QPointer<WebcamPreview> self(this);
    dispatch::global(dispatch::QoS::Default, [self, generation, stored, cameras] {
        const CaptureDeviceList list = cameras ? cameras() : CaptureDeviceList{};
        const QString id = chooseCamera(list, stored);
        dispatch::main([self, generation, id] {
            if (!self || generation != self->m_generation || !self->m_model)
                return;
            if (id.isEmpty()) {
                self->fail(makeError(kDomain, 1, recordingControlTexts::noCamera));
                return;
            }
            if (!self->m_services.openFeed) {
                self->fail(makeError(kDomain, 2, recordingControlTexts::cameraNotFound));
                return;
            }
            QPointer<WebcamPreviewModel> model = self->m_model;
            self->m_feed = self->m_services.openFeed(
                id, self,
                [model](const QImage& picture) {
                    if (model)
                        model->setCameraFrame(picture);
                },
                [self, generation](const Error& error) {
                    if (self && generation == self->m_generation)
                        self->fail(error);
                });
        });
    });
}

void WebcamPreview::end() {
    ++m_generation;
    delete m_feed.data();
    if (m_model)
        m_model->close();
    // The window deletes the model as it closes; a model nobody showed goes here.
    if (m_model && m_model->parent() == this)
        delete m_model.data();
    m_model = nullptr;
}

void WebcamPreview::fail(const Error& error) {
    SV_LOG_ERROR(QStringLiteral("Failed to add webcam preview: %1").arg(error.message));
    // The failure may come from inside the feed: it goes once the call has returned.
    if (m_feed)
        m_feed->deleteLater();
    m_feed = nullptr;
    end();
    Q_EMIT failed(error);
}

} // namespace sv
