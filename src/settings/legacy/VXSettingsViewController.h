#pragma once

// The older settings window: a tool bar of seven items, tags 0 to 6, each showing one pane in
// place of the window's content; the window keeps its top edge while it resizes around the pane
// (the widget's part). The panes come from SettingsPageFactory under their controller's class
// name ("VXSettings_SettingsViewController", ...); a pane not built yet shows the empty pane.
// Every switch posts `closeLandingPagePreviewPopover` first.

#include "platform/WindowModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

namespace sv {

class UrlOpener;

struct OlderSettingsPane {
    int tag;
    QString title;      // the window's title while the pane shows
    QString identifier; // the pane's class name, its page-factory identifier
    QString item;       // the tool-bar item's identifier
    QString label;      // the tool-bar item's label
};

class VXSettingsViewController : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag NOTIFY paneChanged)
    Q_PROPERTY(QString paneIdentifier READ paneIdentifier NOTIFY paneChanged)
    Q_PROPERTY(QString selectedItem READ selectedItem NOTIFY paneChanged)
public:
    static inline const QString kWindow = QStringLiteral("older-settings");
    static constexpr int kPaneCount = 7;

    explicit VXSettingsViewController(std::shared_ptr<UrlOpener> urls = {}, QObject* parent = nullptr);
    ~VXSettingsViewController() override;

    static const QList<OlderSettingsPane>& panes();

    // -1 before the first pane.
    int tag() const { return m_tag; }
    QString paneIdentifier() const;
    // The pane's model; null while the pane is the empty one.
    QObject* pane() const { return m_pane; }
    // The tool-bar item shown selected ("Settings", "Connections", "Landing page", or the
    // identifier of the item last clicked).
    QString selectedItem() const { return m_selectedItem; }

    // The window is made: pane 0 with "Settings" selected, or the pane of `tag` ("0" to "6").
    Q_INVOKABLE void awakeFromNib(const QString& tag = {});
    // A tool-bar item: its tag's pane with that item selected.
    Q_INVOKABLE void switchViewController(int tag);
    // Shows the pane of `tag`; a tag above 6 changes nothing.
    Q_INVOKABLE void switchViewControllerWithTag(int tag);
    Q_INVOKABLE void showConnectionSettings();
    Q_INVOKABLE void showLandingPageSettings();
    Q_INVOKABLE void helpAction();

Q_SIGNALS:
    // After the pane's model was made (the old one goes on the next turn of the event loop).
    void paneChanged();

private:
    void selectItem(int tag);

    std::shared_ptr<UrlOpener> m_urls;
    int m_tag = -1;
    QString m_selectedItem;
    QPointer<QObject> m_pane;
};

} // namespace sv
