#pragma once

// Sends this test process's stderr (the log console) to a file while the object lives.

#include "TestEnvironment.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace sv::test {

class CapturedStderr {
public:
    CapturedStderr()
        : m_path(home() + QStringLiteral("/stderr.txt")) {
        m_saved = ::dup(2);
        const int fd =
            ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CapturedStderr() {
        ::dup2(m_saved, 2);
        ::close(m_saved);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    QByteArray text() const { return readFile(m_path); }

private:
    QString m_path;
    int m_saved = -1;
};

} // namespace sv::test
