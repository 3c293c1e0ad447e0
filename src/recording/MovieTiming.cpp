// The frame grid and the encoder preset of a recording's movie (the movie module uses them too).
#include "recording/MovieWriter.h"

namespace sv {

QString encoderPresetFor(qint64 width, qint64 height, int framesPerSecond) {
    const qint64 pixelsPerSecond = width * height * framesPerSecond;
    if (pixelsPerSecond <= 1280LL * 720 * 30)
        return QStringLiteral("veryfast");
    if (pixelsPerSecond <= 1920LL * 1080 * 30)
        return QStringLiteral("superfast");
    return QStringLiteral("ultrafast");
}

std::optional<qint64> frameSlot(qint64 time, int framesPerSecond, qint64 lastSlot) {
    const qint64 fps = framesPerSecond > 0 ? framesPerSecond : 24;
    // The first frame opens the movie: it stands for the picture until the next one, even when
    // the sound started the recording a little earlier.
    if (lastSlot < 0)
        return 0;
    qint64 slot = (time * fps + 500000) / 1000000;
    if (slot > lastSlot)
        return slot;
    // A frame of a burst (the grab caught up after a stall) may take the next slot while that
    // is less than a frame interval late; later ones would push the picture ever further
    // ahead of the sound, and are left out.
    slot = lastSlot + 1;
    if (slot * 1000000 - time * fps >= 1000000)
        return std::nullopt;
    return slot;
}

} // namespace sv
