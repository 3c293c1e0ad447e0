#include "platform/Shortcut.h"

#include "platform/Dict.h"
#include "platform/KeyedArchive.h"

#include <QHash>
#include <QStringList>

namespace sv {

namespace {

const QString kClass = QStringLiteral("SVShortcut");

struct KeyName {
    qint64 code;
    quint32 keysym;
    const char* name;
};

// The recorder's virtual key codes (the ANSI layout's positions) and their X11 key symbols.
const KeyName kKeys[] = {
    {0, 'a', "A"},           {1, 's', "S"},          {2, 'd', "D"},
    {3, 'f', "F"},           {4, 'h', "H"},          {5, 'g', "G"},
    {6, 'z', "Z"},           {7, 'x', "X"},          {8, 'c', "C"},
    {9, 'v', "V"},           {11, 'b', "B"},         {12, 'q', "Q"},
    {13, 'w', "W"},          {14, 'e', "E"},         {15, 'r', "R"},
    {16, 'y', "Y"},          {17, 't', "T"},         {18, '1', "1"},
    {19, '2', "2"},          {20, '3', "3"},         {21, '4', "4"},
    {22, '6', "6"},          {23, '5', "5"},         {24, '=', "="},
    {25, '9', "9"},          {26, '7', "7"},         {27, '-', "-"},
    {28, '8', "8"},          {29, '0', "0"},         {30, ']', "]"},
    {31, 'o', "O"},          {32, 'u', "U"},         {33, '[', "["},
    {34, 'i', "I"},          {35, 'p', "P"},         {36, 0xff0d, "Return"},
    {37, 'l', "L"},          {38, 'j', "J"},         {39, '\'', "'"},
    {40, 'k', "K"},          {41, ';', ";"},         {42, '\\', "\\"},
    {43, ',', ","},          {44, '/', "/"},         {45, 'n', "N"},
    {46, 'm', "M"},          {47, '.', "."},         {48, 0xff09, "Tab"},
    {49, ' ', "Space"},      {50, '`', "`"},         {51, 0xff08, "Backspace"},
    {53, 0xff1b, "Escape"},  {65, 0xffae, "Num."},   {67, 0xffaa, "Num*"},
    {69, 0xffab, "Num+"},    {71, 0xff0b, "Clear"},  {75, 0xffaf, "Num/"},
    {76, 0xff8d, "Enter"},   {78, 0xffad, "Num-"},   {81, 0xffbd, "Num="},
    {82, 0xffb0, "Num0"},    {83, 0xffb1, "Num1"},   {84, 0xffb2, "Num2"},
    {85, 0xffb3, "Num3"},    {86, 0xffb4, "Num4"},   {87, 0xffb5, "Num5"},
    {88, 0xffb6, "Num6"},    {89, 0xffb7, "Num7"},   {91, 0xffb8, "Num8"},
    {92, 0xffb9, "Num9"},    {122, 0xffbe, "F1"},    {120, 0xffbf, "F2"},
    {99, 0xffc0, "F3"},      {118, 0xffc1, "F4"},    {96, 0xffc2, "F5"},
    {97, 0xffc3, "F6"},      {98, 0xffc4, "F7"},     {100, 0xffc5, "F8"},
    {101, 0xffc6, "F9"},     {109, 0xffc7, "F10"},   {103, 0xffc8, "F11"},
    {111, 0xffc9, "F12"},    {105, 0xffca, "F13"},   {107, 0xffcb, "F14"},
    {113, 0xffcc, "F15"},    {106, 0xffcd, "F16"},   {64, 0xffce, "F17"},
    {79, 0xffcf, "F18"},     {80, 0xffd0, "F19"},    {90, 0xffd1, "F20"},
    {114, 0xff6a, "Help"},   {115, 0xff50, "Home"},  {116, 0xff55, "PageUp"},
    {117, 0xffff, "Delete"}, {119, 0xff57, "End"},   {121, 0xff56, "PageDown"},
    {123, 0xff51, "Left"},   {124, 0xff53, "Right"}, {125, 0xff54, "Down"},
    {126, 0xff52, "Up"},
};

const KeyName* byCode(qint64 code) {
    static const QHash<qint64, const KeyName*> table = [] {
        QHash<qint64, const KeyName*> t;
        for (const KeyName& k : kKeys)
            t.insert(k.code, &k);
        return t;
    }();
    return table.value(code, nullptr);
}

} // namespace

QByteArray Shortcut::archive() const {
    return archive::encode(Dict{{QStringLiteral("$class"), kClass},
                                {QStringLiteral("KeyCode"), keyCode},
                                {QStringLiteral("ModifierFlags"), qint64(modifierFlags)}});
}

Result<Shortcut> Shortcut::unarchive(const QByteArray& data) {
    archive::DecodeLimits limits;
    limits.maxObjects = 64;
    limits.extraClasses = {kClass};
    auto root = archive::decode(data, QStringLiteral("root"), limits);
    if (!root)
        return root.error();
    const Dict d = root->toMap();
    if (dict::getString(d, QStringLiteral("$class")) != kClass ||
        !dict::isNumber(d.value(QStringLiteral("KeyCode"))))
        return makeError(QStringLiteral("net.lumeno.Skyvessel.Shortcut"), 1,
                         QStringLiteral("The data holds no keyboard shortcut."));
    Shortcut s;
    s.keyCode = dict::getInt(d, QStringLiteral("KeyCode"));
    s.modifierFlags = quint64(dict::getInt(d, QStringLiteral("ModifierFlags")));
    return s;
}

quint32 Shortcut::keysym() const {
    const KeyName* k = byCode(keyCode);
    return k ? k->keysym : 0;
}

quint16 Shortcut::x11Modifiers() const {
    quint16 mask = 0;
    if (modifierFlags & kShift)
        mask |= 1; // ShiftMask
    if (modifierFlags & kControl)
        mask |= 4; // ControlMask
    if (modifierFlags & kOption)
        mask |= 8; // Mod1Mask: Alt
    if (modifierFlags & kCommand)
        mask |= 64; // Mod4Mask: Super
    return mask;
}

qint64 Shortcut::keyCodeForKeysym(quint32 keysym) {
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    for (const KeyName& k : kKeys)
        if (k.keysym == keysym)
            return k.code;
    return -1;
}

QString Shortcut::text() const {
    QStringList parts;
    if (modifierFlags & kControl)
        parts << QStringLiteral("Ctrl");
    if (modifierFlags & kOption)
        parts << QStringLiteral("Alt");
    if (modifierFlags & kShift)
        parts << QStringLiteral("Shift");
    if (modifierFlags & kCommand)
        parts << QStringLiteral("Super");
    const KeyName* k = byCode(keyCode);
    parts << (k ? QString::fromLatin1(k->name) : QStringLiteral("key %1").arg(keyCode));
    return parts.join(QLatin1Char('+'));
}

Result<Shortcut> Shortcut::fromText(const QString& text) {
    Shortcut s;
    const QStringList parts = text.toLower().split(QLatin1Char('+'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& m = parts[i];
        if (m == QLatin1String("ctrl") || m == QLatin1String("control"))
            s.modifierFlags |= Shortcut::kControl;
        else if (m == QLatin1String("alt") || m == QLatin1String("option"))
            s.modifierFlags |= Shortcut::kOption;
        else if (m == QLatin1String("shift"))
            s.modifierFlags |= Shortcut::kShift;
        else if (m == QLatin1String("super") || m == QLatin1String("command"))
            s.modifierFlags |= Shortcut::kCommand;
        else
            return makeError(QString(), 1, QStringLiteral("unknown modifier %1").arg(m));
    }
    const QString key = parts.value(parts.size() - 1);
    if (key.size() == 1)
        s.keyCode = Shortcut::keyCodeForKeysym(key.at(0).unicode());
    else if (key.startsWith(QLatin1Char('f')) && key.mid(1).toInt() >= 1 &&
             key.mid(1).toInt() <= 20)
        s.keyCode = Shortcut::keyCodeForKeysym(0xffbe + key.mid(1).toUInt() - 1);
    if (s.keyCode < 0)
        return makeError(QString(), 2, QStringLiteral("unknown key %1").arg(key));
    return s;
}

} // namespace sv
