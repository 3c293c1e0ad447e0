#include "platform/ShortcutRecorderModel.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace sv {

namespace {

constexpr quint32 kEscapeSym = 0xff1b;
constexpr quint32 kBackSpaceSym = 0xff08;
constexpr quint32 kDeleteSym = 0xffff;
constexpr quint32 kF1Sym = 0xffbe;
constexpr quint32 kF20Sym = 0xffd1;

} // namespace

ShortcutRecorderModel::ShortcutRecorderModel(QString key, QString toolTip, QObject* parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_toolTip(std::move(toolTip)) {
    QPointer<ShortcutRecorderModel> self(this);
    m_observer = std::make_unique<ScopedObserver>(
        notes::UserDefaultsDidChange, [self](const Notification& n) {
            const QString changed = n.userInfo.value(QStringLiteral("key")).toString();
            // Changes may be posted on any thread; the recorder shows them on its own.
            QMetaObject::invokeMethod(
                self.data(),
                [self, changed] {
                    if (self && (changed.isEmpty() || changed == self->m_key))
                        Q_EMIT self->shortcutChanged();
                },
                Qt::AutoConnection);
        });
}

ShortcutRecorderModel::~ShortcutRecorderModel() = default;

Shortcut ShortcutRecorderModel::shortcut() const {
    if (m_key.isEmpty())
        return m_held;
    const QByteArray data = UserDefaults::standard().dataForKey(m_key);
    if (data.isEmpty())
        return {};
    const Result<Shortcut> decoded = Shortcut::unarchive(data);
    return decoded ? *decoded : Shortcut{};
}

QString ShortcutRecorderModel::placeholder() {
    return QStringLiteral("Record Shortcut");
}

QString ShortcutRecorderModel::prompt() {
    return QStringLiteral("Type Shortcut");
}

QString ShortcutRecorderModel::clearTitle() {
    return QStringLiteral("Clear");
}

QString ShortcutRecorderModel::shortcutText() const {
    if (m_recording)
        return prompt();
    const Shortcut current = shortcut();
    return current.isValid() ? current.text() : placeholder();
}

Result<Shortcut> ShortcutRecorderModel::fromText(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    auto refuse = [&text] {
        return makeError(QStringLiteral("Shortcut"), 1,
                         QStringLiteral("\"%1\" is no key combination").arg(text));
    };
    if (parts.isEmpty())
        return refuse();
    Shortcut shortcut;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts.at(i).trimmed().toLower();
        if (m == QLatin1String("ctrl") || m == QLatin1String("control"))
            shortcut.modifierFlags |= Shortcut::kControl;
        else if (m == QLatin1String("alt") || m == QLatin1String("option"))
            shortcut.modifierFlags |= Shortcut::kOption;
        else if (m == QLatin1String("shift"))
            shortcut.modifierFlags |= Shortcut::kShift;
        else if (m == QLatin1String("super") || m == QLatin1String("cmd") ||
                 m == QLatin1String("command") || m == QLatin1String("meta"))
            shortcut.modifierFlags |= Shortcut::kCommand;
        else
            return refuse();
    }
    const QString key = parts.last().trimmed();
    quint32 keysym = 0;
    bool number = false;
    const int f =
        key.size() > 1 && key.at(0).toLower() == QLatin1Char('f') ? key.mid(1).toInt(&number) : 0;
    if (key.size() == 1 && key.at(0).unicode() < 0x80)
        keysym = key.at(0).toLower().unicode();
    else if (number && f >= 1 && f <= 20)
        keysym = kF1Sym + quint32(f - 1);
    else if (key.compare(QLatin1String("space"), Qt::CaseInsensitive) == 0)
        keysym = ' ';
    shortcut.keyCode = keysym ? Shortcut::keyCodeForKeysym(keysym) : -1;
    if (!shortcut.isValid())
        return refuse();
    return shortcut;
}

bool ShortcutRecorderModel::isAcceptable(const Shortcut& shortcut) {
    if (!shortcut.isValid() || shortcut.keysym() == 0)
        return false;
    const quint64 modifiers = shortcut.modifierFlags & (Shortcut::kShift | Shortcut::kControl |
                                                        Shortcut::kOption | Shortcut::kCommand);
    if (shortcut.keysym() >= kF1Sym && shortcut.keysym() <= kF20Sym)
        return true;
    // Shift alone would take a plain capital letter from every application.
    return modifiers != 0 && modifiers != Shortcut::kShift;
}

void ShortcutRecorderModel::setRecording(bool on) {
    if (m_recording == on)
        return;
    m_recording = on;
    Q_EMIT recordingChanged();
    Q_EMIT shortcutChanged();
}

void ShortcutRecorderModel::startRecording() {
    setRecording(true);
}

void ShortcutRecorderModel::cancelRecording() {
    setRecording(false);
}

ShortcutRecorderModel::Press ShortcutRecorderModel::keyPressed(quint32 keysym,
                                                               quint64 modifierFlags) {
    if (!m_recording)
        return Press::Ignored;
    const quint64 modifiers = modifierFlags & (Shortcut::kShift | Shortcut::kControl |
                                               Shortcut::kOption | Shortcut::kCommand);
    if (modifiers == 0 && keysym == kEscapeSym) {
        setRecording(false);
        return Press::Cancelled;
    }
    if (modifiers == 0 && (keysym == kBackSpaceSym || keysym == kDeleteSym)) {
        setRecording(false);
        clear();
        return Press::Cleared;
    }
    Shortcut recorded;
    recorded.keyCode = Shortcut::keyCodeForKeysym(keysym);
    recorded.modifierFlags = modifiers;
    if (!isAcceptable(recorded))
        return Press::Ignored;
    setRecording(false);
    setShortcut(recorded);
    return Press::Recorded;
}

void ShortcutRecorderModel::setShortcut(const Shortcut& shortcut) {
    if (!shortcut.isValid()) {
        clear();
        return;
    }
    if (m_key.isEmpty()) {
        m_held = shortcut;
        Q_EMIT shortcutChanged();
        return;
    }
    SV_LOG_INFO(QStringLiteral("Shortcut %1 recorded for %2").arg(shortcut.text(), m_key));
    UserDefaults::standard().setData(m_key, shortcut.archive());
    Q_EMIT shortcutChanged();
}

void ShortcutRecorderModel::clear() {
    if (m_key.isEmpty()) {
        if (m_held.isValid()) {
            m_held = {};
            Q_EMIT shortcutChanged();
        }
        return;
    }
    if (!UserDefaults::standard().contains(m_key))
        return;
    UserDefaults::standard().remove(m_key);
    Q_EMIT shortcutChanged();
}

} // namespace sv
