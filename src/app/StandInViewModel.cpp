#include "app/StandInViewModel.h"

#include "app/ShellTexts.h"
#include "app/WindowOpeners.h"

#include <QList>
#include <QPair>

namespace sv {

namespace {

const QList<QPair<QString, StandInText>>& table() {
    // Windows still to come, each with what to use meanwhile; none at present.
    static const QList<QPair<QString, StandInText>> texts = {};
    return texts;
}

} // namespace

StandInText standInText(const QString& windowName) {
    for (const auto& [name, text] : table())
        if (name == windowName)
            return text;
    return {};
}

QStringList standInWindowNames() {
    QStringList names;
    for (const auto& entry : table())
        names << entry.first;
    return names;
}

StandInViewModel::StandInViewModel(const QString& windowName, QObject* parent)
    : WindowModel(standInText(windowName).title, QSize(460, 170), parent)
    , m_text(standInText(windowName)) {
    setKeepsGeometry(false);
}

QString StandInViewModel::closeTitle() const {
    return shelltexts::close();
}

} // namespace sv
