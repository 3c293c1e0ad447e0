// The window kit: a dialog and a document window bound to their model (title, size capped to
// the screen, geometry kept per name, Escape and Enter, the buttons in a Linux desktop's order),
// the binding helpers, the elided label and the menu builder.
#include "TestEnvironment.h"
#include "platform/UserDefaults.h"
#include "platform/WindowModel.h"
#include "platform/ui/Bindings.h"
#include "platform/ui/DialogButtonOrder.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/DocumentWindow.h"
#include "platform/ui/ElidedLabel.h"
#include "platform/ui/MenuBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <gtest/gtest.h>

using namespace sv;

namespace {

class SizedModel : public WindowModel {
public:
    SizedModel(const QString& title, QSize size, bool keeps = true)
        : WindowModel(title, size) {
        setKeepsGeometry(keeps);
    }
};

// A model with one text and one switch, both ways.
class FormModel : public QObject {
    Q_OBJECT
public:
    QString name() const { return m_name; }
    void setName(const QString& name) {
        if (name == m_name)
            return;
        m_name = name;
        Q_EMIT nameChanged();
    }
    bool tracking() const { return m_tracking; }
    void setTracking(bool on) {
        if (on == m_tracking)
            return;
        m_tracking = on;
        Q_EMIT trackingChanged();
    }
    bool canCreate() const { return !m_name.isEmpty(); }
Q_SIGNALS:
    void nameChanged();
    void trackingChanged();

private:
    QString m_name;
    bool m_tracking = false;
};

// Key presses as the window system delivers them (to the widget with focus).
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

void type(QLineEdit* edit, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &down);
    }
}

bool shown(QWidget& w) {
    return test::waitUntil([&] { return w.isVisible(); });
}

QSize available() {
    return QGuiApplication::primaryScreen()->availableGeometry().size();
}

TEST(WindowKit, ADialogTakesItsTitleAndSizeFromTheModelCappedToTheScreen) {
    struct Case {
        const char* what;
        QSize initial;
    };
    const QSize screen = available();
    for (const Case& c : {Case{"fits", {300, 200}}, Case{"larger than the screen", screen * 2},
                          Case{"smaller than its content", {10, 10}}}) {
        SCOPED_TRACE(c.what);
        DialogWindow dialog(new SizedModel(QStringLiteral("Sized"), c.initial, false));
        auto* wide = new QLabel(QStringLiteral("A line long enough to need some room in any style"),
                                &dialog);
        dialog.contentLayout()->addWidget(wide);
        dialog.show();
        ASSERT_TRUE(shown(dialog));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sized"));
        EXPECT_LE(dialog.width(), screen.width() * 9 / 10);
        EXPECT_LE(dialog.height(), screen.height() * 9 / 10);
        EXPECT_GE(dialog.width(),
                  std::min(dialog.minimumSizeHint().width(), screen.width() * 9 / 10));
        EXPECT_GE(dialog.height(),
                  std::min(dialog.minimumSizeHint().height(), screen.height() * 9 / 10));
        if (c.initial.width() < screen.width() * 9 / 10 &&
            c.initial.width() > dialog.minimumSizeHint().width()) {
            EXPECT_EQ(dialog.size(), c.initial);
        }
        EXPECT_EQ(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)) << "no fixed size";
    }
    EXPECT_EQ(WindowFrame::fitted({2000, 100}, {50, 300}, {1000, 1000}), QSize(900, 300));
}

TEST(WindowKit, TheTitleFollowsTheModelAndCloseRequestedCloses) {
    auto* model = new SizedModel(QStringLiteral("First"), {200, 100}, false);
    DocumentWindow window(model);
    window.show();
    ASSERT_TRUE(shown(window));
    model->setWindowTitle(QStringLiteral("Second"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Second"));
    model->close();
    EXPECT_FALSE(window.isVisible());
}

TEST(WindowKit, EscapeRejectsADialogAndEnterPressesItsDefaultButton) {
    DialogWindow dialog(new SizedModel(QStringLiteral("Keys"), {300, 120}, false));
    auto* field = new QLineEdit(&dialog);
    dialog.contentLayout()->addWidget(field);
    QPushButton* ok = dialog.buttonBox()->addButton(QDialogButtonBox::Ok);
    dialog.buttonBox()->addButton(QDialogButtonBox::Cancel);
    int accepted = 0;
    QObject::connect(dialog.buttonBox(), &QDialogButtonBox::accepted, &dialog, [&] {
        ++accepted;
        dialog.accept();
    });
    QObject::connect(dialog.buttonBox(), &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.show();
    ASSERT_TRUE(shown(dialog));
    field->setFocus();
    EXPECT_TRUE(ok->isDefault());
    press(field, Qt::Key_Return);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(dialog.isVisible());

    dialog.show();
    ASSERT_TRUE(shown(dialog));
    press(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(accepted, 1);
}

TEST(WindowKit, ButtonsStandInTheDesktopsOrderTheAffirmativeOneLast) {
    // A desktop theme's own order stays; Qt's fallback without one (the Windows order) gives way
    // to the freedesktop one.
    using L = QDialogButtonBox;
    for (const auto& [fromStyle, taken] :
         std::initializer_list<std::pair<L::ButtonLayout, L::ButtonLayout>>{
             {L::WinLayout, L::GnomeLayout},
             {L::GnomeLayout, L::GnomeLayout},
             {L::KdeLayout, L::KdeLayout},
             {L::MacLayout, L::GnomeLayout}})
        EXPECT_EQ(buttonorder::layoutFor(fromStyle), taken) << int(fromStyle);

    buttonorder::install();
    buttonorder::install(); // once is enough; again changes nothing
    const auto layout =
        L::ButtonLayout(QApplication::style()->styleHint(QStyle::SH_DialogButtonLayout));
    EXPECT_NE(layout, L::WinLayout);
    // Made in the order a window adds them, the affirmative one first.
    DialogWindow dialog(new SizedModel(QStringLiteral("Order"), {360, 120}, false));
    QPushButton* save = dialog.buttonBox()->addButton(QStringLiteral("Save"), L::AcceptRole);
    QPushButton* cancel = dialog.buttonBox()->addButton(QStringLiteral("Cancel"), L::RejectRole);
    dialog.show();
    ASSERT_TRUE(shown(dialog));
    if (layout == L::KdeLayout)
        EXPECT_LT(save->x(), cancel->x()) << "KDE's own order";
    else
        EXPECT_LT(cancel->x(), save->x());

    // An alert's box likewise: its first button is the affirmative one.
    QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("Install it now?"));
    QPushButton* install = box.addButton(QStringLiteral("Install"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.show();
    ASSERT_TRUE(shown(box));
    if (layout != L::KdeLayout) {
        EXPECT_LT(no->mapTo(&box, QPoint()).x(), install->mapTo(&box, QPoint()).x());
    }
    box.hide();
}

// Where Qt knows no desktop (no theme plugin: Xfce, a bare window manager, this display) it
// lays buttons out in the Windows order, Help at the right. The kit lays them out as GNOME
// does, or as KDE does in a KDE session: Help at the far left either way. Alerts follow.
TEST(WindowKit, DialogButtonsStandInTheDesktopsOrderWithHelpAtTheLeft) {
    const QByteArray previous = qgetenv("XDG_CURRENT_DESKTOP");
    const struct {
        const char* desktop;
        bool saveLast; // GNOME: "Cancel Save"; KDE: "Save Cancel"
    } rows[] = {{"GNOME", true}, {"XFCE", true}, {"KDE", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.desktop);
        qputenv("XDG_CURRENT_DESKTOP", row.desktop);
        DialogWindow dialog(new SizedModel(QStringLiteral("Order"), QSize(480, 200), false));
        QPushButton* save =
            dialog.buttonBox()->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
        QPushButton* test =
            dialog.buttonBox()->addButton(QStringLiteral("Test"), QDialogButtonBox::ActionRole);
        QPushButton* cancel =
            dialog.buttonBox()->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        QPushButton* help =
            dialog.buttonBox()->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const auto x = [](QWidget* w) { return w->mapTo(w->window(), QPoint()).x(); };
        for (QWidget* other : {save, test, cancel})
            EXPECT_LT(x(help), x(other)) << "Help stands at the far left";
        EXPECT_LT(x(test), std::min(x(save), x(cancel)));
        EXPECT_EQ(x(save) > x(cancel), row.saveLast);
        dialog.close();
    }
    qputenv("XDG_CURRENT_DESKTOP", previous);
}

TEST(WindowKit, AWindowComesBackWhereTheUserLeftItUnderItsName) {
    const QString name = QStringLiteral("kept-window");
    UserDefaults::standard().remove(WindowFrame::defaultsKey(name));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint place = area.topLeft() + QPoint(40, 30);
    {
        DocumentWindow window(new SizedModel(QStringLiteral("Kept"), {320, 200}));
        window.setObjectName(name);
        window.show();
        ASSERT_TRUE(shown(window));
        window.resize(360, 240);
        window.move(place);
        ASSERT_TRUE(test::waitUntil([&] { return window.size() == QSize(360, 240); }));
        window.close();
    }
    EXPECT_FALSE(UserDefaults::standard().stringForKey(WindowFrame::defaultsKey(name)).isEmpty());
    DocumentWindow again(new SizedModel(QStringLiteral("Kept"), {320, 200}));
    again.setObjectName(name);
    bool placed = false;
    ASSERT_TRUE(WindowFrame::prepareWindow(&again, &placed));
    EXPECT_TRUE(placed);
    EXPECT_EQ(again.size(), QSize(360, 240));

    // A window whose model keeps nothing always starts afresh.
    DocumentWindow fresh(new SizedModel(QStringLiteral("Fresh"), {320, 200}, false));
    fresh.setObjectName(name);
    ASSERT_TRUE(WindowFrame::prepareWindow(&fresh, &placed));
    EXPECT_FALSE(placed);
    EXPECT_EQ(fresh.size(), QSize(320, 200));
    QWidget plain;
    EXPECT_FALSE(WindowFrame::prepareWindow(&plain));
}

TEST(WindowKit, AKeptFrameOffTheScreenComesBackOnTheFreeAreaOfAScreenThereIsNow) {
    // Two screens side by side, a panel along the top of the first.
    const QList<QRect> areas{QRect(0, 30, 1280, 770), QRect(1280, 0, 1920, 1080)};
    struct Case {
        const char* what;
        QRect kept;
        QRect expected;
    };
    const Case cases[] = {
        {"on the screen stays", {100, 100, 820, 580}, {100, 100, 820, 580}},
        {"its title bar above the top", {457, -20, 820, 580}, {457, 30, 820, 580}},
        {"taller than the screen", {457, -20, 820, 1492}, {457, 30, 820, 770}},
        {"past the right edge of the second", {2900, 500, 400, 300}, {2800, 500, 400, 300}},
        {"mostly on the second", {1200, 100, 400, 300}, {1280, 100, 400, 300}},
        {"on a screen that is gone", {-3000, 200, 400, 300}, {0, 200, 400, 300}},
        {"below every screen", {300, 5000, 400, 300}, {300, 500, 400, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowFrame::clamped(c.kept, areas), c.expected);
    }

    // A window kept with its title bar above this screen's top opens with it on the screen.
    const QString name = QStringLiteral("kept-off-screen");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    UserDefaults::standard().setString(WindowFrame::defaultsKey(name),
                                       QStringLiteral("%1 %2 300 %3")
                                           .arg(area.x() + 20)
                                           .arg(area.y() - 40)
                                           .arg(area.height() * 2));
    DocumentWindow window(new SizedModel(QStringLiteral("Kept"), {320, 200}));
    window.setObjectName(name);
    bool placed = false;
    ASSERT_TRUE(WindowFrame::prepareWindow(&window, &placed));
    EXPECT_TRUE(placed);
    EXPECT_EQ(window.pos(), QPoint(area.x() + 20, area.y()));
    EXPECT_LE(window.height(), area.height() * 9 / 10);
}

TEST(WindowKit, BindingsShowTheModelAndWriteEveryEditBack) {
    FormModel model;
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit(&form);
    auto* echo = new QLabel(&form);
    auto* tracking = new QCheckBox(&form);
    auto* create = new QPushButton(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{name, echo, tracking, create})
        layout->addWidget(w);
    bindLineEdit(name, &model, &FormModel::name, &FormModel::setName, &FormModel::nameChanged);
    bindText(echo, &model, &FormModel::name, &FormModel::nameChanged);
    bindChecked(tracking, &model, &FormModel::tracking, &FormModel::setTracking,
                &FormModel::trackingChanged);
    bindEnabled(create, &model, &FormModel::canCreate, &FormModel::nameChanged);
    form.show();
    EXPECT_FALSE(create->isEnabled());

    type(name, QStringLiteral("report"));
    EXPECT_EQ(model.name(), QStringLiteral("report")) << "set on every edit, not at a click";
    EXPECT_EQ(echo->text(), QStringLiteral("report"));
    EXPECT_TRUE(create->isEnabled());
    model.setName(QStringLiteral("other"));
    EXPECT_EQ(name->text(), QStringLiteral("other"));

    tracking->click();
    EXPECT_TRUE(model.tracking());
    model.setTracking(false);
    EXPECT_FALSE(tracking->isChecked());
}

TEST(WindowKit, AnElidedLabelEndsInAnEllipsisAndTellsTheWholeTextInItsToolTip) {
    const QString text =
        QStringLiteral("/home/someone/Pictures/Screenshots/a rather long file name.png");
    ElidedLabel label(text);
    label.show();
    EXPECT_LT(label.minimumSizeHint().width(), label.fontMetrics().horizontalAdvance(text) / 4);
    EXPECT_GE(label.sizeHint().width(), label.fontMetrics().horizontalAdvance(text));
    label.resize(label.sizeHint());
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.resize(80, label.sizeHint().height());
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.shownText().endsWith(QStringLiteral("…"))) << label.shownText().toStdString();
    EXPECT_EQ(label.toolTip(), text);
    label.setText(QStringLiteral("short"));
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(WindowKit, TheMenuBuilderKeepsAmpersandsAndMarksOnlyTheMnemonicsAskedFor) {
    struct Case {
        QString title;
        QChar mnemonic;
        QString text;
    };
    for (const Case& c :
         {Case{QStringLiteral("Capture & Annotate"), {}, QStringLiteral("Capture && Annotate")},
          Case{QStringLiteral("R&D server"), {}, QStringLiteral("R&&D server")},
          Case{QStringLiteral("Settings…"), QLatin1Char('s'), QStringLiteral("&Settings…")},
          Case{QStringLiteral("A & B"), QLatin1Char('b'), QStringLiteral("A && &B")},
          Case{QStringLiteral("Quit"), QLatin1Char('x'), QStringLiteral("Quit")}}) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(menus::actionText(c.title, c.mnemonic), c.text);
        EXPECT_EQ(menus::plainText(menus::actionText(c.title, c.mnemonic)), c.title);
    }

    MenuRow submenu{QStringLiteral("connections"), QStringLiteral("Connections")};
    submenu.rows = {{QStringLiteral("connection:1"), QStringLiteral("R&D server")}};
    const std::vector<MenuRow> rows = {
        {QStringLiteral("capture-annotate"), QStringLiteral("Capture & Annotate")}, {}, submenu};
    QMenu menu;
    QStringList triggered;
    menus::build(menu, rows, [&](const QString& name) { triggered << name; });
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_TRUE(menu.actions()[1]->isSeparator());
    QAction* annotate = menu.findChild<QAction*>(QStringLiteral("capture-annotate"));
    ASSERT_TRUE(annotate);
    EXPECT_EQ(annotate->text(), QStringLiteral("Capture && Annotate"));
    EXPECT_EQ(annotate->iconText(), QStringLiteral("Capture & Annotate")) << "what Qt shows";
    annotate->trigger();
    QMenu* sub = menu.actions()[2]->menu();
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->actions().size(), 1);
    sub->actions()[0]->trigger();
    EXPECT_EQ(triggered,
              (QStringList{QStringLiteral("capture-annotate"), QStringLiteral("connection:1")}));
    menus::rebuild(menu, {rows[0]}, {});
    EXPECT_EQ(menu.actions().size(), 1);
}

} // namespace

#include "WindowKit_ui_test.moc"
