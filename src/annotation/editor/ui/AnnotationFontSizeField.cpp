#include "annotation/editor/ui/AnnotationFontSizeField.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace sv {

AnnotationFontSizeField::AnnotationFontSizeField(const QString& unit,
                                                 std::function<void(const QString&)> commit,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_commit(std::move(commit)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_edit->setFixedWidth(48);
    m_edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_edit);
    auto* label = new QLabel(unit, this);
    label->setForegroundRole(QPalette::PlaceholderText);
    row->addWidget(label);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::returnPressed, this, &AnnotationFontSizeField::commitText);
}

void AnnotationFontSizeField::setSizeText(const QString& text) {
    m_sizeText = text;
    if (!m_edit->hasFocus() && m_edit->text() != text)
        m_edit->setText(text);
}

bool AnnotationFontSizeField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::FocusOut)
        commitText();
    return QWidget::eventFilter(watched, event);
}

void AnnotationFontSizeField::commitText() {
    m_commit(m_edit->text());
    // The committed size (or the old one, when nothing could be read) shows.
    m_edit->setText(m_sizeText);
}

} // namespace sv
