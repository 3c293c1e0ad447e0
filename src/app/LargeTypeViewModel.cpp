#include "app/LargeTypeViewModel.h"

#include "app/ShellTexts.h"

namespace sv {

LargeTypeViewModel::LargeTypeViewModel(const QString& link, int milliseconds, QObject* parent)
    : WindowModel(shelltexts::largeTypeTitle(), QSize(widthFor(link), kHeight), parent)
    , m_link(link)
    , m_width(widthFor(link))
    , m_milliseconds(milliseconds) {
    setKeepsGeometry(false);
}

void LargeTypeViewModel::setLink(const QString& link) {
    m_link = link;
    Q_EMIT linkChanged();
}

int LargeTypeViewModel::widthFor(const QString& link) {
    return link.size() < 20 ? 800 : 1200;
}

QString LargeTypeViewModel::thinSpaced(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pairContinues =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (!out.isEmpty())
            out += QChar(0x2009);
        out += text[i];
        if (pairContinues)
            out += text[++i];
    }
    return out;
}

} // namespace sv
