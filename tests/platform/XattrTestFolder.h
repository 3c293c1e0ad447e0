#pragma once

// A folder on a file system that stores user extended attributes. The temporary HOME may be
// on tmpfs, which refuses them on older kernels; then a folder under /var/tmp is tried.

#include "TestEnvironment.h"
#include "platform/ExtendedAttributes.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>

namespace sv::test {

class XattrTestFolder {
public:
    XattrTestFolder() {
        if (probe(makeFolder(QStringLiteral("xattr")))) {
            m_path = home() + QStringLiteral("/xattr");
            return;
        }
        m_fallback = std::make_unique<QTemporaryDir>(QStringLiteral("/var/tmp/sv-xattr-XXXXXX"));
        if (m_fallback->isValid() && probe(m_fallback->path()))
            m_path = m_fallback->path();
    }
    // Empty when no folder supports them: the test skips.
    QString path() const { return m_path; }
    QString file(const QString& name, const QByteArray& content = {}) const {
        return writeFile(m_path + QLatin1Char('/') + name, content);
    }

private:
    static bool probe(const QString& folder) {
        const QString file = writeFile(folder + QStringLiteral("/.probe"), {});
        const bool ok =
            ExtendedAttributes::setValue(QStringLiteral("sv.probe"), "1", file, true).ok();
        QFile::remove(file);
        return ok;
    }

    QString m_path;
    std::unique_ptr<QTemporaryDir> m_fallback;
};

} // namespace sv::test

#define SV_REQUIRE_XATTR_FOLDER(folder)                                                            \
    if ((folder).path().isEmpty())                                                                 \
    GTEST_SKIP() << "no writable file system here stores user extended attributes"
