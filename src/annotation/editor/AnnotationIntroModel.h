#pragma once

// The editor's one-time introduction: its headline, subtitle, five feature rows and the footer,
// closed by "Get Started". Any dismissal stores that it was seen, so later editors open without
// it (annotation2_intro_visible false). Main thread only.

#include "annotation/editor/AutoRedactTexts.h"
#include "platform/WindowModel.h"

#include <QList>
#include <functional>

namespace sv {

class UserDefaults;

class AnnotationIntroModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)
    Q_PROPERTY(QString getStartedTitle READ getStartedTitle CONSTANT)

public:
    static constexpr QSize kSize{500, 650};

    // `defaults` keeps the flag (the application's when not given).
    explicit AnnotationIntroModel(UserDefaults* defaults = nullptr, QObject* parent = nullptr);

    // Whether an editor opening now shows the introduction.
    static bool shouldShow(const UserDefaults& defaults);

    QString headline() const;
    QString subtitle() const;
    QString footer() const;
    QString getStartedTitle() const;
    QList<autoredacttexts::IntroItem> items() const { return autoredacttexts::introItems(); }

    // "Get Started": the sheet closes.
    Q_INVOKABLE void getStarted();
    // The sheet went, however it was closed: it is not shown again.
    Q_INVOKABLE void dismissed();

private:
    UserDefaults* m_defaults;
};

} // namespace sv
