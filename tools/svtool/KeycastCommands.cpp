// Keystroke verbs: the glyph text of keystrokes, captured live or of one key.
#include "Command.h"
#include "platform/Shortcut.h"
#include "platform/X11KeyboardTap.h"
#include "recording/KCKeyboardTap.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace sv::tool {

namespace {

class PrintingDelegate : public KCKeyboardTapDelegate {
public:
    explicit PrintingDelegate(bool all)
        : m_all(all) {}
    void keyboardTapNoteKeystroke(KCKeyboardTap*, const KCKeystroke& keystroke) override {
        // What the overlay shows, unless every key is asked for.
        if (!m_all && !keystroke.isCommand())
            return;
        print(keystroke.convertToString());
        std::fflush(stdout);
    }

private:
    bool m_all;
};

int printKeystrokes(const Args& args) {
    KCKeyboardTap tap;
    PrintingDelegate delegate(args.flag(QStringLiteral("all")));
    tap.delegate = &delegate;
    if (Status s = tap.installTap(); !s)
        return fail(s.error().message);
    if (args.has(QStringLiteral("seconds"))) {
        const double seconds = args.value(QStringLiteral("seconds")).toDouble();
        QTimer::singleShot(int(seconds * 1000), qApp, [] { QCoreApplication::quit(); });
    }
    // Ready: keys pressed from now on are printed.
    std::fprintf(stderr, "listening\n");
    std::fflush(stderr);
    QCoreApplication::exec();
    return 0;
}

int glyph(const Args& args) {
    if (args.positional.size() != 2)
        return fail(QStringLiteral("keycast glyph KEYSYM [--mods ctrl,alt,shift,super]"));
    const quint32 keysym = keysymFromName(args.positional.at(1));
    if (!keysym)
        return fail(QStringLiteral("%1 is no key symbol").arg(args.positional.at(1)));
    quint64 flags = 0;
    const QStringList mods =
        args.value(QStringLiteral("mods")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& mod : mods) {
        const QString m = mod.trimmed().toLower();
        if (m == QLatin1String("ctrl"))
            flags |= Shortcut::kControl;
        else if (m == QLatin1String("alt"))
            flags |= Shortcut::kOption;
        else if (m == QLatin1String("shift"))
            flags |= Shortcut::kShift;
        else if (m == QLatin1String("super"))
            flags |= Shortcut::kCommand;
        else
            return fail(QStringLiteral("--mods takes ctrl, alt, shift and super, not %1").arg(mod));
    }
    print(KCKeystroke::fromKeysym(keysym, flags, keysymCharacter(keysym)).convertToString());
    return 0;
}

int keycast(const Args& args) {
    if (args.positional.value(0) == QLatin1String("glyph"))
        return glyph(args);
    if (args.flag(QStringLiteral("print")))
        return printKeystrokes(args);
    return fail(QStringLiteral("keycast [--all] --print [--seconds N] | keycast glyph KEYSYM "
                               "[--mods ctrl,alt,shift,super]"));
}

} // namespace

SV_TOOL_COMMAND(QStringLiteral("keycast"),
                QStringLiteral("keycast [--all] --print [--seconds N]   # the glyph text of keys "
                               "pressed anywhere (without --all: only what the overlay shows); "
                               "keycast glyph KEYSYM [--mods ctrl,alt,shift,super]"),
                {QStringLiteral("all"), QStringLiteral("print")}, keycast);

} // namespace sv::tool
