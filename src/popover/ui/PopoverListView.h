#pragma once

// The popover's list: a scroll area 334 points wide whose document is rebuilt from the
// PopoverListModel, the rows placed at the model's bottom-up frames turned into Qt's top-down
// ones; the footer offering more history rows; the empty views.

#include <QScrollArea>
#include <functional>

namespace sv {

class PopoverListModel;
class PreviewPopoverRegistry;

class MoreUploadsInHistoryModel;

// The footer: the history window and the number of history rows (also under the list-style
// history window).
class MoreUploadsInHistoryView : public QWidget {
    Q_OBJECT
public:
    MoreUploadsInHistoryView(MoreUploadsInHistoryModel& model, QWidget* parent = nullptr);
};

class PopoverListView : public QScrollArea {
    Q_OBJECT
public:
    // The visible height of the list: four rows and the 38 points under them.
    static constexpr int kViewportHeight = 4 * 59 + 38;
    // The least it gives up to on a short screen: one row.
    static constexpr int kLeastViewportHeight = 59;

    PopoverListView(PopoverListModel& model, PreviewPopoverRegistry* previews,
                    QWidget* parent = nullptr);

    // Puts the document the model last built in now (as one main-queue turn after a rebuild).
    void installNow(bool scrollToBottom = false);
    QWidget* document() const { return widget(); }
    // The visible part's distance from the bottom of the document.
    int visibleBottomY() const;
    // The list as tall as `height` allows, between one row and its own height; the rows shown
    // are laid out again for a new height.
    void fitHeight(int height);

Q_SIGNALS:
    void copyRequested(const QString& link);
    void openRequested(const QString& link);

private:
    QWidget* buildDocument();
    QWidget* buildEmptyView();

    PopoverListModel& m_model;
    PreviewPopoverRegistry* m_previews;
    QWidget* m_pending = nullptr;
};

} // namespace sv
