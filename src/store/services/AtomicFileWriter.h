#pragma once

// Writes a file under a hidden temporary name in the destination's folder and moves it into
// place only when everything was written, so that a failure never leaves a partial file at the
// destination and never destroys a file that was there before.

#include <QString>

namespace sv {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& destination);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // errno of the last failure.
    int error() const { return m_error; }
    // Writes all `length` bytes (short writes are continued); false on failure.
    bool write(const char* data, qsizetype length);
    // Closes the file and renames it to the destination; false (temporary file removed) on failure.
    bool commit();

private:
    void discard();

    QString m_destination;
    QByteArray m_temporaryPath;
    int m_fd = -1;
    int m_error = 0;
    bool m_committed = false;
};

} // namespace sv
