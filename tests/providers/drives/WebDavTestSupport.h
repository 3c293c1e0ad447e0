#pragma once

// What the WebDAV-family client tests share: one client outcome, waiting for it on the main
// queue, and files made for an upload.

#include "TestEnvironment.h"
#include "providers/drives/WebDavClientTypes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace sv::test {

struct ClientOutcome {
    bool done = false;
    std::optional<Error> error;
    QString message, link, identifier, directLink;
};

// A completion that records into a shared outcome (the chunked upload completes later).
inline PageUploadCompletion recordInto(std::shared_ptr<ClientOutcome> o) {
    return [o](const std::optional<Error>& error, const QString& message, const QString& link,
               const QString& identifier, const QString& directLink) {
        EXPECT_FALSE(o->done) << "the completion was called twice";
        o->done = true;
        o->error = error;
        o->message = message;
        o->link = link;
        o->identifier = identifier;
        o->directLink = directLink;
    };
}

// Runs the main queue until `condition` holds or 60 s passed.
template <class Condition> bool spinUntil(Condition condition, int timeoutMs = 60000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// A file whose bytes depend on their position (so misplaced chunks show); its SHA-256 in hex.
inline QByteArray makeFile(const QString& path, qint64 size, int seed = 1) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0, n = 0; done < size; ++n) {
        for (qsizetype i = 0; i < block.size(); ++i)
            block[i] = char((n * 131 + i / 4093 + seed) & 0xff);
        const qint64 len = std::min<qint64>(block.size(), size - done);
        f.write(block.constData(), len);
        hash.addData(QByteArrayView(block.constData(), len));
        done += len;
    }
    return hash.result().toHex();
}

inline QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace sv::test
