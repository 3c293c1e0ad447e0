#pragma once

// Paints a row of the history list from its HistoryRowLook: the 48 x 48 preview (unless hidden),
// the name, the details line (age, connection, device, scheduled deletion), the tag chips and
// the three buttons at the trailing edge. Also tells where those parts lie, for clicks, drags
// and help texts.

#include "history/HistoryUploadListModel.h"

#include <QStyledItemDelegate>

namespace sv {

class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HistoryRowDelegate(HistoryUploadListModel* model, QObject* parent = nullptr);

    void setHideImages(bool hide) { m_hideImages = hide; }
    bool hideImages() const { return m_hideImages; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The parts of a row drawn in `rect`.
    static QRect previewRect(const QRect& rect);
    // Button 0 (copy), 1 (open), 2 (delete).
    static QRect buttonRect(const QRect& rect, int button);
    // The button under `point`; -1 for none.
    static int buttonAt(const QRect& rect, const QPoint& point);

private:
    // The help text of the details-line part under `point`, empty for none.
    QString detailsHelpAt(const HistoryRowLook& look, const QRect& rect, const QPoint& point,
                          const QFont& font) const;

    HistoryUploadListModel* m_model;
    bool m_hideImages = false;
};

} // namespace sv
