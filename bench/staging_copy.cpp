// The staging copy alone, timed inside one process: StagingCopy::make of FILE into FOLDER under
// NAME, ROUNDS times with the previous copy removed first; prints the best wall time in seconds.
// bench/staging runs it next to cp, whose own start-up is a millisecond, so the two figures
// compare the copy itself rather than the start of a program that loads every library.
#include "upload/StagingCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: staging_copy FILE FOLDER NAME ROUNDS\n");
        return 2;
    }
    const QString source = args.at(1), folder = args.at(2), name = args.at(3);
    const int rounds = args.at(4).toInt();
    double best = -1;
    for (int i = 0; i < rounds; ++i) {
        QFile::remove(folder + QLatin1Char('/') + name);
        QElapsedTimer clock;
        clock.start();
        const auto staged = sv::StagingCopy::make(source, folder, name, QStringLiteral("copy failed"),
                                                  sv::StagingCopy::Occupant::Replace);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        if (!staged) {
            std::fprintf(stderr, "staging_copy: %s\n", staged.error().message.toUtf8().constData());
            return 1;
        }
        if (best < 0 || seconds < best)
            best = seconds;
    }
    std::printf("%.6f\n", best);
    return 0;
}
