#pragma once

// The text inspector's point-size field: a line edit 48 points wide followed by "pt". What the
// user types stays until Return or until the focus leaves, when it is committed; a size that
// arrives from elsewhere (the stepper, another selected item) replaces the text only while the
// field has no focus.

#include <QLineEdit>
#include <QWidget>
#include <functional>

namespace sv {

class AnnotationFontSizeField : public QWidget {
    Q_OBJECT
public:
    AnnotationFontSizeField(const QString& unit, std::function<void(const QString&)> commit,
                            QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    // The size's text from the model: shown unless the user is typing.
    void setSizeText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void commitText();

    QLineEdit* m_edit;
    QString m_sizeText;
    std::function<void(const QString&)> m_commit;
};

} // namespace sv
