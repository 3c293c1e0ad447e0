#include "platform/ui/ShortcutRecorder.h"

#include "platform/ShortcutRecorderModel.h"
#include "platform/ui/Bindings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace sv {

namespace {

// Keys that only change the others: recording goes on until a real key comes.
bool isModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
           key == Qt::Key_Super_R || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R;
}

// The X11 key symbol of the key when the platform gives none (offscreen, Wayland): letters,
// digits and the keys the recorder treats specially.
quint32 keysymOf(const QKeyEvent* event) {
    if (const quint32 native = event->nativeVirtualKey(); native != 0)
        return native >= 'A' && native <= 'Z' ? native + ('a' - 'A') : native;
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint32('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F20)
        return quint32(0xffbe + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_Space:
        return ' ';
    default:
        return 0;
    }
}

} // namespace

quint64 ShortcutRecorder::modifierFlags(Qt::KeyboardModifiers modifiers) {
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= Shortcut::kShift;
    if (modifiers & Qt::ControlModifier)
        flags |= Shortcut::kControl;
    if (modifiers & Qt::AltModifier)
        flags |= Shortcut::kOption;
    if (modifiers & Qt::MetaModifier)
        flags |= Shortcut::kCommand;
    return flags;
}

ShortcutRecorder::ShortcutRecorder(ShortcutRecorderModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model) {
    setObjectName(model->objectName());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_field = new QPushButton(this);
    m_field->setObjectName(model->objectName() + QStringLiteral("-field"));
    m_field->setMinimumWidth(150);
    m_field->setAutoDefault(false);
    m_field->setCheckable(true);
    m_field->installEventFilter(this);
    if (!model->toolTip().isEmpty()) {
        m_field->setToolTip(model->toolTip());
        m_field->setAccessibleName(model->accessibleName());
    }
    bindText(m_field, model, &ShortcutRecorderModel::shortcutText,
             &ShortcutRecorderModel::shortcutChanged);
    row->addWidget(m_field, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(model->objectName() + QStringLiteral("-clear"));
    m_clear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    m_clear->setToolTip(ShortcutRecorderModel::clearTitle());
    m_clear->setAccessibleName(ShortcutRecorderModel::clearTitle());
    m_clear->setAutoRaise(true);
    bindVisible(m_clear, model, &ShortcutRecorderModel::hasShortcut,
                &ShortcutRecorderModel::shortcutChanged);
    row->addWidget(m_clear);
    connect(m_clear, &QToolButton::clicked, model, &ShortcutRecorderModel::clear);
    connect(m_field, &QPushButton::clicked, model, [model](bool on) {
        if (on)
            model->startRecording();
        else
            model->cancelRecording();
    });
    connect(model, &ShortcutRecorderModel::recordingChanged, this,
            &ShortcutRecorder::applyRecording);
}

void ShortcutRecorder::applyRecording() {
    const bool on = m_model->recording();
    if (m_field->isChecked() != on)
        m_field->setChecked(on);
    if (on) {
        m_field->setFocus(Qt::MouseFocusReason);
        m_field->grabKeyboard();
    } else {
        m_field->releaseKeyboard();
    }
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && m_model->recording()) {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Every key belongs to the recorder while it records, Escape and Tab included.
            event->accept();
            return true;
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!isModifierKey(key->key()))
                m_model->keyPressed(keysymOf(key), modifierFlags(key->modifiers()));
            return true;
        }
        case QEvent::KeyRelease:
            return true;
        case QEvent::FocusOut:
            m_model->cancelRecording();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sv
