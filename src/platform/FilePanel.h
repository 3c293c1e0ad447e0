#pragma once

// Asking the user for a file to open, a file to save to or a folder. The completion gets the
// chosen path, or an empty string when the user cancelled.
//
// The application installs a file dialog (platform/ui/WidgetFilePanel). Headless, and whenever
// $SV_FILE_ANSWERS is set (so that widget tests can answer too), each request takes the next line
// of that file: one JSON value per line, a string being the chosen path and null or "cancel"
// cancelling; a request with no line left is cancelled. $SV_FILE_LOG, when set, receives one JSON
// line per request with its answer.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sv {

enum class FilePanelMode { Open, Save, ChooseFolder };

struct FilePanelRequest {
    FilePanelMode mode = FilePanelMode::Open;
    QString title;         // the panel's title
    QString message;       // a line of guidance above the files, when the panel has room for one
    QString startFolder;   // empty: the home folder
    QString suggestedName; // Save: the proposed file name
    // Allowed suffixes without the dot ("png"); empty allows any. A saved name that ends in none
    // of them gets the first.
    QStringList suffixes;
    QString window; // name of the window the panel belongs to (log, transient parent)
    // The model of the window the panel belongs to, or of a page or sheet inside it: the window
    // that holds it (through its parents) is the panel's transient parent, before `window`.
    QPointer<QObject> owner;
    bool showHidden = false; // hidden files (dot files) listed too
    // Runs instead of the completion when the panel could not be shown or went away unanswered
    // (its window closed under it); without it the completion gets an empty path.
    std::function<void()> unavailable;
};

class FilePanel {
public:
    using Completion = std::function<void(const QString& path)>;
    virtual ~FilePanel() = default;

    // Main thread. The completion runs once, on the main thread; only FixedFilePanel runs it
    // before present() returns.
    virtual void present(const FilePanelRequest& request, Completion completion) = 0;

    void openFile(const QString& title, const QString& startFolder, const QStringList& suffixes,
                  Completion completion);
    void saveFile(const QString& title, const QString& startFolder, const QString& suggestedName,
                  const QStringList& suffixes, Completion completion);
    void chooseFolder(const QString& title, const QString& startFolder, Completion completion);

    // The installed panel; without one, the headless panel.
    static std::shared_ptr<FilePanel> shared();
    static void setShared(std::shared_ptr<FilePanel> panel);
    // True when requests are answered from $SV_FILE_ANSWERS rather than by a person.
    static bool answersFromFile();

    // The path a save request ends with: the first allowed suffix appended to a name that has
    // none of them (compared without case).
    static QString withAllowedSuffix(const QString& path, const QStringList& suffixes);
};

// Answers $SV_FILE_ANSWERS in order, asynchronously, and logs to $SV_FILE_LOG.
class HeadlessFilePanel : public FilePanel {
public:
    void present(const FilePanelRequest& request, Completion completion) override;

private:
    QString nextAnswer(bool* found);
    QString m_answersPath;
    int m_nextLine = 0;
};

// Always answers the same path (an empty one cancels), before present() returns: svtool's
// --out options and tests.
class FixedFilePanel : public FilePanel {
public:
    explicit FixedFilePanel(QString path)
        : m_path(std::move(path)) {}
    void present(const FilePanelRequest& request, Completion completion) override;

private:
    QString m_path;
};

} // namespace sv
