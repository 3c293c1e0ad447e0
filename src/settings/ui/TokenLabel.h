#pragma once

// A token of the pattern editor's groups: its label on a rounded highlight-blue pill that the
// user drags into a pattern field, carrying the token (or a preset's whole pattern) as text.

#include <QLabel>

namespace sv {

class TokenLabel : public QLabel {
    Q_OBJECT
public:
    TokenLabel(const QString& name, const QString& token, QWidget* parent = nullptr);
    QString token() const { return m_token; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString m_token;
    QPoint m_pressedAt;
    bool m_pressed = false;
};

} // namespace sv
