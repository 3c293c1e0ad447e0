// The recorder's block average on raw 4:2:0 frames: reads FRAMES frames of WIDTH × HEIGHT from
// a file and pixelates one rectangle of each in place (the encoder thread's work per frame);
// prints the milliseconds per frame, reading left out, and a checksum of the result.
//   pixelation_blocks FILE WIDTH HEIGHT FRAMES X,Y,W,H BLOCK
#include "recording/Pixelation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: pixelation_blocks FILE WIDTH HEIGHT FRAMES X,Y,W,H BLOCK\n");
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int frames = std::atoi(argv[4]);
    const QStringList r = QString::fromLatin1(argv[5]).split(QLatin1Char(','));
    const int block = std::atoi(argv[6]);
    if (width <= 0 || height <= 0 || frames <= 0 || r.size() != 4 || block <= 0) {
        std::fprintf(stderr, "pixelation_blocks: bad arguments\n");
        return 2;
    }
    const sv::PixelationRegion region{QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()),
                                      block};
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "pixelation_blocks: %s cannot be read\n", argv[1]);
        return 1;
    }
    const qsizetype lumaSize = qsizetype(width) * height;
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    const qsizetype frameSize = lumaSize + 2 * qsizetype(cw) * ch;
    std::vector<uchar> frame(static_cast<size_t>(frameSize));
    qint64 nanoseconds = 0;
    quint64 checksum = 0;
    int done = 0;
    for (; done < frames; ++done) {
        if (file.read(reinterpret_cast<char*>(frame.data()), frameSize) != frameSize)
            break;
        uchar* const planes[3] = {frame.data(), frame.data() + lumaSize,
                                  frame.data() + lumaSize + qsizetype(cw) * ch};
        const int strides[3] = {width, cw, cw};
        QElapsedTimer clock;
        clock.start();
        sv::pixelateYuv420(planes, strides, width, height, region);
        nanoseconds += clock.nsecsElapsed();
        checksum += frame[size_t(region.rect.y() * width + region.rect.x())];
    }
    if (done == 0) {
        std::fprintf(stderr, "pixelation_blocks: no whole frame in %s\n", argv[1]);
        return 1;
    }
    std::printf("%d %.4f %llu\n", done, nanoseconds / 1e6 / done,
                static_cast<unsigned long long>(checksum));
    return 0;
}
