#pragma once

// What a list window shows when it has nothing to list: a symbol 32 points square in the
// secondary colour, a bold title and a centred explanation wrapped at 400 points, between
// flexible space above and below.

#include <QWidget>

class QLabel;

namespace sv {

class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    explicit EmptyStateView(QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setTitle(const QString& title);
    void setText(const QString& text);

    QString symbol() const { return m_symbol; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; }

    static constexpr int kSymbolSize = 32;
    static constexpr int kTextWidth = 400;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void drawSymbol();

    QString m_symbol;
    QLabel* m_image;
    QLabel* m_title;
    QLabel* m_text;
};

} // namespace sv
