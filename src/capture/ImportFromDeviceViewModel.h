#pragma once

// The import-from-device window: a photo or a scanned document taken from the clipboard (where a
// phone-link tool or a file copied from the phone puts it) or dropped onto the window, shown as
// a preview, then saved where the user chooses or uploaded through the active connection. A
// photo is written as JPEG at quality 0.5 ("Imported-Photo-DATE.jpg"), a PDF unchanged
// ("Imported-Document-DATE.pdf"). Empty: the hint shows, save and upload are disabled and the
// clear button hidden.

#include "platform/WindowModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <functional>
#include <memory>

namespace sv {

class Clipboard;

class ImportFromDeviceViewModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString hintText READ hintText CONSTANT)
    Q_PROPERTY(bool hintVisible READ hintVisible NOTIFY contentChanged)
    Q_PROPERTY(bool saveEnabled READ saveEnabled NOTIFY contentChanged)
    Q_PROPERTY(bool uploadEnabled READ uploadEnabled NOTIFY contentChanged)
    Q_PROPERTY(bool clearVisible READ clearVisible NOTIFY contentChanged)
    Q_PROPERTY(QImage preview READ preview NOTIFY contentChanged)
    Q_PROPERTY(QString importTitle READ importTitle CONSTANT)
    Q_PROPERTY(QString saveTitle READ saveTitle CONSTANT)
    Q_PROPERTY(QString uploadTitle READ uploadTitle CONSTANT)
    Q_PROPERTY(QString clearTitle READ clearTitle CONSTANT)
public:
    struct Services {
        std::shared_ptr<Clipboard> clipboard;
        // Starts an upload of the file (no screenshot flag).
        std::function<void(const QString& path)> upload{};
        // Shows the saved file in the file manager.
        std::function<void(const QString& path)> reveal{};
        std::function<QDateTime()> now{};
    };
    explicit ImportFromDeviceViewModel(Services services, QObject* parent = nullptr);

    QString hintText() const;
    bool hintVisible() const { return !hasContent(); }
    bool hasContent() const { return !m_data.isEmpty() && !m_type.isEmpty(); }
    bool saveEnabled() const { return hasContent(); }
    bool uploadEnabled() const { return hasContent(); }
    bool clearVisible() const { return hasContent(); }
    QImage preview() const { return m_preview; }
    QString type() const { return m_type; } // "pdf", "jpg" or ""
    QByteArray data() const { return m_data; }
    QString importTitle() const;
    QString saveTitle() const;
    QString uploadTitle() const;
    QString clearTitle() const;
    QString savePanelTitle() const;

    // Takes a PDF or a picture from the clipboard (its data, else a file it names); false and an
    // alert when it holds neither.
    Q_INVOKABLE bool importFromDeviceAction();
    // readSelectionFromPasteboard: — a clipboard item or a drop (MIME type → bytes); false when
    // it offers neither a PDF nor a readable picture (the window stays as it was).
    bool readSelection(const QMap<QString, QByteArray>& item);
    // A dropped file.
    Q_INVOKABLE bool receiveFile(const QString& path);
    Q_INVOKABLE void clearAction();
    // Prepares the content and asks the widget for a place (saveRequested).
    Q_INVOKABLE void saveAction();
    // Writes the prepared content there, shows it, empties the window and closes it.
    Q_INVOKABLE bool saveTo(const QString& path);
    Q_INVOKABLE bool uploadAction();
    // The name the content would get now.
    QString proposedName() const;

Q_SIGNALS:
    void contentChanged();
    void saveRequested(const QString& title, const QString& proposedName);

private:
    bool prepare(QString& name);
    void setContent(QByteArray data, QString type, QImage preview);

    Services m_services;
    QByteArray m_data;
    QString m_type;
    QImage m_preview;
};

} // namespace sv
