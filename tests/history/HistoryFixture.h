#pragma once

// A small history the view-model tests build: records added oldest first, a notification centre
// of their own, connections the test sets.

#include "TestEnvironment.h"
#include "history/HistoryViewModel.h"
#include "store/HistoryStore.h"

#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace sv::test {

struct HistoryRecord {
    QString name;
    QString connection = QStringLiteral("A");
    QString device = {};
    qint16 deviceType = 0;
    QString identifier = {}; // from the name unless given
};

class HistoryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_store = std::make_unique<HistoryStore>(home() + QStringLiteral("/vm-") +
                                                 QString::number(++s_counter) +
                                                 QStringLiteral(".sqlite"));
        ASSERT_TRUE(m_store->initCoreData());
    }

    void add(const QList<HistoryRecord>& records) {
        for (const HistoryRecord& r : records) {
            auto u = m_store->newUpload();
            u->originalFilename = r.name;
            u->identifier = r.identifier.isNull() ? QStringLiteral("id-") + r.name : r.identifier;
            u->connectionKey = r.connection;
            u->url = QStringLiteral("https://x.test/") + r.name;
            if (!r.device.isNull())
                u->upload_device_name = r.device;
            u->upload_device_type = r.deviceType;
            u->date = QDateTime::fromMSecsSinceEpoch(m_msecs += 1000, Qt::UTC);
        }
        ASSERT_TRUE(m_store->save());
    }

    std::unique_ptr<HistoryViewModel> model() {
        return std::make_unique<HistoryViewModel>(
            *m_store, [this] { return m_connections; }, m_center);
    }

    static QStringList values(const HistoryFilterItems& items) {
        QStringList out;
        for (const auto& i : items)
            out << i->value;
        return out;
    }
    static QStringList names(const QList<HistoryStore::UploadPtr>& uploads) {
        QStringList out;
        for (const auto& u : uploads)
            out << u->originalFilename;
        return out;
    }

    // A write to the file through a connection other than the store's (another process).
    void writeElsewhere(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_store->path().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    std::unique_ptr<HistoryStore> m_store;
    NotificationCenter m_center;
    Dict m_connections;
    qint64 m_msecs = 1700000000000;
    static inline int s_counter = 0;
};

} // namespace sv::test
