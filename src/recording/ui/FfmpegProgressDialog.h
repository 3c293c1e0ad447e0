#pragma once

// The progress of an ffmpeg installation: a message, an indeterminate bar and "Cancel".

#include "recording/FfmpegInstaller.h"

#include <QPointer>

class QMessageBox;

namespace sv {

class FfmpegProgressDialog : public FfmpegProgressPresenter {
public:
    ~FfmpegProgressDialog() override;
    void show(const QString& title, const QString& text, std::function<void()> cancel) override;
    void close() override;

private:
    QPointer<QMessageBox> m_box;
};

} // namespace sv
