#pragma once

// Paints a row of the history list from its HistoryRowLook: the 48 x 48 preview (unless hidden),
// the name, the details line (age, connection, device, scheduled deletion), the tag chips and
// the three buttons at the trailing edge. Also tells where those parts lie, for clicks, drags
// and help texts.

#include "history/HistoryUploadListModel.h"

#include <QCache>
#include <QPixmap>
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

    // What repeats from row to row and from paint to paint is drawn once and kept: the icons of
    // a symbol in a colour, the connection images, the tag chips, each preview with its rounded
    // corners, and each row's name elided to its width.
    QPixmap symbolPixmap(const QString& symbol, const QColor& colour, int size, qreal dpr) const;
    QPixmap connectionPixmap(const QString& icon, const QString& type, const QColor& colour, qreal dpr) const;
    QPixmap chipPixmap(const HistoryTagChip& chip, const QFont& font, int width, int height, const QColor& fill,
                       const QColor& text, qreal dpr) const;
    QPixmap roundedPreview(qint64 key, const QImage* image, const QColor& fill, qreal dpr) const;
    QString elidedName(qint64 key, const QString& name, const QFontMetrics& metrics, const QFont& font,
                       int width) const;

    struct Preview {
        qint64 image = 0; // the picture's cache key; 0 for the placeholder
        QRgb fill = 0;
        qreal dpr = 1;
        QPixmap pixmap;
    };
    struct Elided {
        QString name;
        QString font;
        int width = 0;
        QString text;
    };

    HistoryUploadListModel* m_model;
    bool m_hideImages = false;
    mutable QCache<QString, QPixmap> m_pixmaps{256};
    mutable QCache<qint64, Preview> m_previews{128};
    mutable QCache<qint64, Elided> m_elided{512};
};

} // namespace sv
