#include "app/LargeTypeViewModel.h"

#include "app/ShellTexts.h"

namespace sv {

LargeTypeViewModel::LargeTypeViewModel(const QString& link, int milliseconds, QObject* parent)
    : WindowModel(shelltexts::largeTypeTitle(), QSize(), parent)
    , m_link(link)
    , m_milliseconds(milliseconds) {
    setKeepsGeometry(false);
}

} // namespace sv
