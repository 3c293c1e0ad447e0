#pragma once

// Asking the user for a folder. The completion gets the chosen folder, or an empty string when
// the user cancelled. By default it asks the file panel (FilePanel.h: a folder dialog in the
// application, $SV_FILE_ANSWERS headless); a caller (svtool --out) may install its own answer.

#include <QString>
#include <functional>
#include <memory>

namespace sv {

class FolderPanel {
public:
    using Completion = std::function<void(const QString& folder)>;
    virtual ~FolderPanel() = default;

    // Main thread; the completion runs on the main thread, at most once.
    virtual void chooseFolder(const QString& message, const QString& startFolder,
                              Completion completion) = 0;

    static std::shared_ptr<FolderPanel> shared();
    static void setShared(std::shared_ptr<FolderPanel> panel);
};

// Always answers the same folder (svtool, tests).
class FixedFolderPanel : public FolderPanel {
public:
    explicit FixedFolderPanel(QString folder)
        : m_folder(std::move(folder)) {}
    void chooseFolder(const QString&, const QString&, Completion completion) override {
        if (completion)
            completion(m_folder);
    }

private:
    QString m_folder;
};

} // namespace sv
