#include "recording/MovieWriter.h"

#include "platform/Modules.h"
#include "recording/LibavSupport.h"
#include "recording/MovieModule.h"

namespace sv {

// The writer is the movie module's (libav is loaded with the first movie written).
struct MovieWriter::Impl {
    std::unique_ptr<MovieEncoder> encoder;
};

MovieWriter::MovieWriter()
    : m_impl(std::make_unique<Impl>()) {
    if (const auto* m = modules::load<MovieModule>("movie"))
        m_impl->encoder = m->movieEncoder();
}

MovieWriter::~MovieWriter() = default;

Status MovieWriter::open(const Settings& settings) {
    if (!m_impl->encoder)
        return makeError(av::kDomain, -1, QStringLiteral("The movie module is not installed."));
    return m_impl->encoder->open(settings);
}

Result<std::optional<qint64>> MovieWriter::writeVideo(const GrabbedFrame& frame, qint64 time) {
    if (!m_impl->encoder)
        return open({}).error();
    return m_impl->encoder->writeVideo(frame, time);
}

Status MovieWriter::writeAudio(const QByteArray& samples, qint64 time) {
    return m_impl->encoder ? m_impl->encoder->writeAudio(samples, time) : open({});
}

Status MovieWriter::finish() {
    return m_impl->encoder ? m_impl->encoder->finish() : open({});
}

bool MovieWriter::isWriting() const {
    return m_impl->encoder && m_impl->encoder->isWriting();
}

qint64 MovieWriter::framesWritten() const {
    return m_impl->encoder ? m_impl->encoder->framesWritten() : 0;
}

qint64 MovieWriter::videoEndTime() const {
    return m_impl->encoder ? m_impl->encoder->videoEndTime() : 0;
}

} // namespace sv
