// A record's local picture is outside input when the record came from another computer: only a
// regular file that is no link is read, never more than the cap, and a FIFO or a device never
// holds the reader. The worker form answers on the main thread.
#include "TestEnvironment.h"
#include "platform/LocalImageFile.h"
#include "platform/OutsideFile.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace sv;

namespace {

// read() on a thread of its own, so that a reader stuck on a FIFO fails the case rather than
// the whole program; none when it did not return within 10 s.
std::optional<Result<QImage>> readWithin(const QString& localUrl) {
    auto reading = std::make_shared<std::packaged_task<Result<QImage>()>>(
        [localUrl] { return localimage::read(localUrl); });
    std::future<Result<QImage>> result = reading->get_future();
    std::thread([reading] { (*reading)(); }).detach();
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return std::nullopt;
    return result.get();
}

} // namespace

TEST(LocalImageFile, OnlyARegularFileOfItsOwnIsReadAsAPicture) {
    const QString folder = test::makeFolder(QStringLiteral("pictures"));
    const QString secret = test::writeFile(QStringLiteral("private/id_secret"), "PRIVATE KEY");
    QImage red(5, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = folder + QStringLiteral("/red.png");
    ASSERT_TRUE(red.save(png));
    const auto fifo = [](const QString& p) {
        return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
    };
    const auto sparse = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.resize(3LL * 1024 * 1024 * 1024);
    };
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
        int code;         // outsidefile's code of the refusal; 0: the picture is read
        bool offered;     // isReadable
        const char* says; // in the refusal's message
    } cases[] = {
        {"a picture", [&](const QString& p) { return QFile::copy(png, p); }, 0, true, ""},
        {"a FIFO", fifo, outsidefile::NotRegular, false, "it is no regular file"},
        {"a link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); },
         outsidefile::NotRegular, false, "it is a symbolic link"},
        {"a 3 GB sparse file", sparse, outsidefile::TooLarge, true, "it is larger than"},
        {"a link to a secret file", [&](const QString& p) { return QFile::link(secret, p); },
         outsidefile::NotRegular, false, "it is a symbolic link"},
        {"a link to a picture", [&](const QString& p) { return QFile::link(png, p); },
         outsidefile::NotRegular, false, "it is a symbolic link"},
        {"a folder", [](const QString& p) { return QDir().mkpath(p); }, outsidefile::NotRegular,
         false, "it is no regular file"},
        {"no picture", [](const QString& p) { return !test::writeFile(p, "plain text").isEmpty(); },
         localimage::kNotAPicture, true, "is no picture"},
        {"missing", [](const QString&) { return true; }, outsidefile::Missing, false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder + QStringLiteral("/case%1.png").arg(++n);
        ASSERT_TRUE(c.make(path));
        for (const QString& localUrl : {path, QUrl::fromLocalFile(path).toString()}) {
            EXPECT_EQ(localimage::isReadable(localUrl), c.offered) << localUrl.toStdString();
            const std::optional<Result<QImage>> read = readWithin(localUrl);
            ASSERT_TRUE(read) << "the reader did not return";
            if (c.code == 0) {
                ASSERT_TRUE(*read) << read->error().message.toStdString();
                EXPECT_EQ((*read)->size(), QSize(5, 3));
                EXPECT_EQ((*read)->pixelColor(2, 1), QColor(Qt::red));
                continue;
            }
            ASSERT_FALSE(*read);
            EXPECT_EQ(read->error().code, c.code) << read->error().message.toStdString();
            EXPECT_TRUE(read->error().message.contains(QLatin1String(c.says)))
                << read->error().message.toStdString();
        }
    }
    // Paths that name no file of this computer are not read at all.
    for (const char* localUrl : {"", "red.png", "../pictures/red.png", "https://x.example/a.png"}) {
        EXPECT_FALSE(localimage::isReadable(QString::fromLatin1(localUrl))) << localUrl;
        EXPECT_FALSE(localimage::read(QString::fromLatin1(localUrl))) << localUrl;
    }
    // The cap is Qt's own allocation limit for a picture.
    EXPECT_GE(localimage::maxFileBytes(), 64LL * 1024 * 1024);
    EXPECT_LT(localimage::maxFileBytes(), 3LL * 1024 * 1024 * 1024);
}

TEST(LocalImageFile, TheWorkerFormAnswersOnTheMainThread) {
    const QString fifo = test::home() + QStringLiteral("/pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QString png = test::home() + QStringLiteral("/blue.png");
    ASSERT_TRUE(blue.save(png));
    std::optional<Result<QImage>> fromFifo, fromPng;
    bool onMain = true;
    const auto main = std::this_thread::get_id();
    localimage::load(fifo, [&](const Result<QImage>& r) {
        fromFifo = r;
        onMain = onMain && std::this_thread::get_id() == main;
    });
    localimage::load(png, [&](const Result<QImage>& r) {
        fromPng = r;
        onMain = onMain && std::this_thread::get_id() == main;
    });
    EXPECT_FALSE(fromFifo || fromPng) << "the files are read on a worker";
    ASSERT_TRUE(test::waitUntil([&] { return fromFifo && fromPng; }));
    EXPECT_TRUE(onMain);
    ASSERT_FALSE(*fromFifo);
    EXPECT_EQ(fromFifo->error().code, outsidefile::NotRegular);
    ASSERT_TRUE(*fromPng);
    EXPECT_EQ((*fromPng)->size(), QSize(2, 2));
}
