#include "recording/WavWriter.h"

#include <QtEndian>
#include <cstring>

namespace sv {

static const QString kDomain = QStringLiteral("net.lumeno.Skyvessel.Recording");

static QByteArray header(int rate, int channels, qint64 dataBytes) {
    QByteArray h(44, '\0');
    char* p = h.data();
    const auto put32 = [](char* at, quint32 v) { qToLittleEndian<quint32>(v, at); };
    const auto put16 = [](char* at, quint16 v) { qToLittleEndian<quint16>(v, at); };
    memcpy(p, "RIFF", 4);
    put32(p + 4, static_cast<quint32>(36 + dataBytes));
    memcpy(p + 8, "WAVEfmt ", 8);
    put32(p + 16, 16);
    put16(p + 20, 1); // PCM
    put16(p + 22, static_cast<quint16>(channels));
    put32(p + 24, static_cast<quint32>(rate));
    put32(p + 28, static_cast<quint32>(rate * channels * 2));
    put16(p + 32, static_cast<quint16>(channels * 2));
    put16(p + 34, 16);
    memcpy(p + 36, "data", 4);
    put32(p + 40, static_cast<quint32>(dataBytes));
    return h;
}

Status WavWriter::open(const QString& path, int sampleRate, int channels) {
    QFile::remove(path);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly))
        return makeError(
            kDomain, 1,
            QStringLiteral("The file %1 cannot be created: %2").arg(path, m_file.errorString()));
    m_rate = sampleRate;
    m_channels = channels;
    m_dataBytes = 0;
    if (m_file.write(header(m_rate, m_channels, 0)) != 44)
        return makeError(kDomain, 2, m_file.errorString());
    return {};
}

Status WavWriter::append(const QByteArray& samples) {
    if (m_file.write(samples) != samples.size())
        return makeError(kDomain, 2, m_file.errorString());
    m_dataBytes += samples.size();
    return {};
}

Status WavWriter::finish() {
    if (!m_file.isOpen())
        return {};
    const bool ok = m_file.seek(0) && m_file.write(header(m_rate, m_channels, m_dataBytes)) == 44;
    m_file.close();
    if (!ok)
        return makeError(kDomain, 2, QStringLiteral("The microphone file cannot be finished."));
    return {};
}

} // namespace sv
