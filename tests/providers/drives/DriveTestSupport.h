#pragma once

// What the cloud-drive client tests share: waiting for one completion, a file of a given size
// with its SHA-256, and the requests a fake server received as "METHOD path".

#include "TestEnvironment.h"
#include "fakes/FakeHttpServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace sv::test {

struct ServiceOutcome {
    bool ok = false;
    QString message, link, value;
    int calls = 0; // completions heard (exactly one is right)
};

// Runs `start(completion)` and waits for its completion; a second completion within a short
// while is counted too.
template <class Start> ServiceOutcome awaitService(Start start, int timeoutMs = 60000) {
    auto out = std::make_shared<ServiceOutcome>();
    auto done = std::make_shared<QSemaphore>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    start([out, done, calls](bool ok, const QString& m, const QString& l, const QString& v) {
        if (calls->fetch_add(1) == 0) {
            out->ok = ok;
            out->message = m;
            out->link = l;
            out->value = v;
        }
        done->release();
    });
    EXPECT_TRUE(done->tryAcquire(1, timeoutMs)) << "no completion";
    done->tryAcquire(1, 100); // a second one would arrive now
    out->calls = calls->load();
    return *out;
}

// A file of `size` bytes whose content depends on the position; returns its SHA-256 (hex).
inline QByteArray makeSizedFile(const QString& path, qint64 size) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0, n = 0; done < size; ++n) {
        for (qsizetype i = 0; i < block.size(); i += 512)
            block[i] = char(n * 13 + i / 512);
        const qint64 len = std::min<qint64>(block.size(), size - done);
        f.write(block.constData(), len);
        hash.addData(QByteArrayView(block.constData(), len));
        done += len;
    }
    return hash.result().toHex();
}

inline QStringList methodsAndPaths(const FakeHttpServer& server) {
    QStringList out;
    for (const FakeHttpRequest& r : server.requests())
        out << QString::fromLatin1(r.method + " " + r.path);
    return out;
}

} // namespace sv::test
