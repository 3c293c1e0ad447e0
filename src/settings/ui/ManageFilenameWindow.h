#pragma once

// The file-name pattern editor: the introduction, the upload field (and, for the global
// patterns, the capture field) with their previews, the token groups and presets to drag from,
// the note on landing pages, and Help, Cancel and Save.

#include "platform/ui/DialogWindow.h"

#include <QString>
#include <optional>

namespace sv {

class ManageFilenameWindowModel;
class PillTextView;

class ManageFilenameWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit ManageFilenameWindow(ManageFilenameWindowModel* model, QWidget* parent = nullptr);

    // The editor for a connection's upload pattern, or the global patterns without a key.
    static ManageFilenameWindow* manageFilenameWindow(const std::optional<QString>& connectionKey,
                                                      QWidget* parent = nullptr);

    PillTextView* uploadField() const { return m_upload; }
    PillTextView* captureField() const { return m_capture; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    ManageFilenameWindowModel* m_model;
    PillTextView* m_upload = nullptr;
    PillTextView* m_capture = nullptr;
    bool m_shown = false;
    bool m_closing = false;
};

} // namespace sv
