#pragma once

// A 16-bit PCM WAVE file written as samples arrive; the sizes in its header are filled in by
// finish().

#include "platform/Error.h"

#include <QFile>
#include <QString>

namespace sv {

class WavWriter {
public:
    Status open(const QString& path, int sampleRate, int channels);
    Status append(const QByteArray& samples);
    Status finish();
    bool isWriting() const { return m_file.isOpen(); }
    qint64 dataBytes() const { return m_dataBytes; }
    int channels() const { return m_channels; }

private:
    QFile m_file;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_dataBytes = 0;
};

} // namespace sv
