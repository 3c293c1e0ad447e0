#include "AnnotateRedactSteps.h"

#include "annotation/editor/AnnotationViewModel.h"
#include "annotation/editor/AutoRedactPanelModel.h"
#include "annotation/editor/AutoRedactRuleSheetModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace sv::tool {

namespace {

QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QStringList panelLines(const AutoRedactPanelModel& panel) {
    QStringList out;
    const QStringList titles = panel.categoryTitles();
    const QList<bool> on = panel.categories();
    for (qsizetype i = 0; i < titles.size(); ++i)
        out << QStringLiteral("category \"%1\" %2").arg(titles.at(i), onOff(on.at(i)));
    if (panel.rules().isEmpty())
        out << QStringLiteral("no rules");
    for (const AutoRedactCustomRule& r : panel.rules())
        out << QStringLiteral("rule %1 %2 \"%3\" %4")
                   .arg(r.id.toString(QUuid::WithoutBraces).toUpper(), onOff(r.isEnabled),
                        AutoRedactPanelModel::ruleTitle(r), r.pattern);
    out << QStringLiteral("run \"%1\" %2 help \"%3\"%4")
               .arg(panel.runTitle(),
                    panel.runEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                    panel.runHelp(), panel.busy() ? QStringLiteral(" busy") : QString());
    if (!panel.status().isEmpty())
        out << QStringLiteral("status%1 \"%2\"")
                   .arg(panel.statusIsError() ? QStringLiteral(" error") : QString(),
                        panel.status());
    return out;
}

QStringList sheetLines(const AutoRedactRuleSheetModel& sheet) {
    QStringList out{QStringLiteral("sheet \"%1\" save %2")
                        .arg(sheet.header(), sheet.saveEnabled() ? QStringLiteral("enabled")
                                                                 : QStringLiteral("disabled"))};
    if (!sheet.previewError().isEmpty())
        out << QStringLiteral("error \"%1\"").arg(sheet.previewError());
    if (!sheet.previewHint().isEmpty())
        out << QStringLiteral("hint \"%1\"").arg(sheet.previewHint());
    for (const QString& row : sheet.previewRows())
        out << QStringLiteral("row \"%1\"").arg(row);
    if (!sheet.previewMore().isEmpty())
        out << sheet.previewMore();
    return out;
}

std::optional<QUuid> uuidArg(const QString& text) {
    const QUuid id(text);
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

} // namespace

RedactionSteps::RedactionSteps(AnnotationViewModel& vm)
    : m_vm(vm)
    , m_panel(AutoRedactPanelModel::forEditor(&vm)) {}

RedactionSteps::~RedactionSteps() = default;

bool RedactionSteps::handles(const QString& verb) const {
    static const QStringList verbs = {
        QStringLiteral("recognizer"), QStringLiteral("run-autoredact"), QStringLiteral("wait-idle"),
        QStringLiteral("autoredact"), QStringLiteral("category"),       QStringLiteral("rule"),
        QStringLiteral("sheet")};
    return verbs.contains(verb);
}

QString RedactionSteps::run(const QStringList& words, const QStringList& quoted,
                            const std::function<void(const QStringList&)>& print) {
    const QString& verb = words.first();
    if (verb == QLatin1String("recognizer")) {
        if (words.size() != 2)
            return QStringLiteral("recognizer needs tesseract, fake:FILE, fake-slow or fake-fail");
        const QString name = words.at(1);
        if (!textrecognizers::named(name))
            return QStringLiteral("unknown recognizer \"%1\"").arg(name);
        std::optional<QString> unavailable;
        if (name == QLatin1String("tesseract"))
            unavailable = textrecognizers::tesseractUnavailableReason();
        m_panel->setRecognizer([name] { return textrecognizers::named(name); }, unavailable);
        return {};
    }
    if (verb == QLatin1String("run-autoredact")) {
        m_panel->run();
        if (!m_panel->busy())
            print({QStringLiteral("not started: %1").arg(m_panel->runHelp())});
        return {};
    }
    if (verb == QLatin1String("wait-idle")) {
        QElapsedTimer timer;
        timer.start();
        while (m_panel->busy()) {
            if (timer.elapsed() > 120000)
                return QStringLiteral("the run did not end within 120 s");
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return {};
    }
    if (verb == QLatin1String("autoredact")) {
        print(panelLines(*m_panel));
        return {};
    }
    if (verb == QLatin1String("category")) {
        const int index =
            quoted.size() == 3 ? int(m_panel->categoryTitles().indexOf(quoted.at(1))) : -1;
        if (index < 0 ||
            (quoted.at(2) != QLatin1String("on") && quoted.at(2) != QLatin1String("off")))
            return QStringLiteral("category needs a toggle's title and on or off");
        m_panel->setCategory(index, quoted.at(2) == QLatin1String("on"));
        return {};
    }
    if (verb == QLatin1String("rule")) {
        const std::optional<QUuid> id = words.size() == 3 ? uuidArg(words.at(2)) : std::nullopt;
        if (!id)
            return QStringLiteral("rule needs enable, disable or delete and a rule's id");
        if (words.at(1) == QLatin1String("enable") || words.at(1) == QLatin1String("disable"))
            m_panel->setRuleEnabled(*id, words.at(1) == QLatin1String("enable"));
        else if (words.at(1) == QLatin1String("delete"))
            m_panel->removeRule(*id);
        else
            return QStringLiteral("rule needs enable, disable or delete");
        return {};
    }
    // sheet …
    const QString what = words.size() > 1 ? words.at(1) : QString();
    if (what == QLatin1String("add") || what == QLatin1String("edit")) {
        if (what == QLatin1String("add")) {
            m_panel->addRule();
        } else {
            const std::optional<QUuid> id = words.size() == 3 ? uuidArg(words.at(2)) : std::nullopt;
            if (!id)
                return QStringLiteral("sheet edit needs a rule's id");
            m_panel->editRule(*id);
        }
        m_sheet.reset(m_panel->makeSheet());
        print(sheetLines(*m_sheet));
        return {};
    }
    if (!m_sheet)
        return QStringLiteral("no sheet is open (sheet add or sheet edit ID first)");
    if (what == QLatin1String("type")) {
        if (quoted.size() != 4)
            return QStringLiteral("sheet type needs name, pattern or sample and a text");
        QString text = quoted.at(3);
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        if (quoted.at(2) == QLatin1String("name"))
            m_sheet->setName(text);
        else if (quoted.at(2) == QLatin1String("pattern"))
            m_sheet->setPattern(text);
        else if (quoted.at(2) == QLatin1String("sample"))
            m_sheet->setSample(text);
        else
            return QStringLiteral("sheet type needs name, pattern or sample");
        return {};
    }
    if (what == QLatin1String("show")) {
        print(sheetLines(*m_sheet));
        return {};
    }
    if (what == QLatin1String("save") || what == QLatin1String("cancel")) {
        if (what == QLatin1String("save")) {
            if (!m_sheet->saveEnabled())
                return QStringLiteral("Save is disabled");
            m_sheet->save();
        } else {
            m_sheet->cancel();
        }
        m_sheet.reset();
        return {};
    }
    return QStringLiteral("sheet needs add, edit ID, type, show, save or cancel");
}

} // namespace sv::tool
