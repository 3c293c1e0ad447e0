#include "history/TagRuleSheetModel.h"

#include "history/ManageTagsTexts.h"

namespace sv {

namespace texts = managetagstexts;

TagRuleSheetModel::TagRuleSheetModel(QObject* parent)
    : WindowModel(texts::ruleSheetTitle(), QSize(300, 260), parent) {
    setKeepsGeometry(false);
}

QString TagRuleSheetModel::explanation() const {
    return texts::ruleExplanation();
}
QString TagRuleSheetModel::filenameLabel() const {
    return texts::filenameContains();
}
QString TagRuleSheetModel::extensionLabel() const {
    return texts::fileHasExtension();
}
QString TagRuleSheetModel::extensionPlaceholder() const {
    return texts::extensionPlaceholder();
}
QString TagRuleSheetModel::screenshotLabel() const {
    return texts::fileIsScreenShot();
}
QString TagRuleSheetModel::imageLabel() const {
    return texts::fileIsImage();
}
QString TagRuleSheetModel::landingPageLabel() const {
    return texts::fileHasLandingPage();
}
QStringList TagRuleSheetModel::choiceTitles() const {
    return texts::choices();
}
QString TagRuleSheetModel::cancelTitle() const {
    return texts::cancel();
}
QString TagRuleSheetModel::addTitle() const {
    return texts::addRule();
}

void TagRuleSheetModel::setFilename(const QString& text) {
    if (m_filename == text)
        return;
    m_filename = text;
    Q_EMIT filenameChanged();
}

void TagRuleSheetModel::setExtension(const QString& text) {
    if (m_extension == text)
        return;
    m_extension = text;
    Q_EMIT extensionChanged();
}

namespace {

int checkedChoice(int choice) {
    return choice == TagRuleSheetModel::Yes || choice == TagRuleSheetModel::No
               ? choice
               : TagRuleSheetModel::Ignore;
}

} // namespace

void TagRuleSheetModel::setScreenshotChoice(int choice) {
    if (m_screenshot == checkedChoice(choice))
        return;
    m_screenshot = checkedChoice(choice);
    Q_EMIT choicesChanged();
}

void TagRuleSheetModel::setImageChoice(int choice) {
    if (m_image == checkedChoice(choice))
        return;
    m_image = checkedChoice(choice);
    Q_EMIT choicesChanged();
}

void TagRuleSheetModel::setLandingPageChoice(int choice) {
    if (m_landingPage == checkedChoice(choice))
        return;
    m_landingPage = checkedChoice(choice);
    Q_EMIT choicesChanged();
}

std::optional<bool> TagRuleSheetModel::value(int choice) {
    switch (choice) {
    case Yes:
        return true;
    case No:
        return false;
    default:
        return std::nullopt;
    }
}

bool TagRuleSheetModel::hasCondition() const {
    return !m_extension.isEmpty() || !m_filename.isEmpty() || isScreenshot() || isImage() ||
           isLandingPage();
}

void TagRuleSheetModel::reset() {
    setScreenshotChoice(Ignore);
    setImageChoice(Ignore);
    setLandingPageChoice(Ignore);
    setFilename(QString());
    setExtension(QString());
}

SymbolPickerModel::SymbolPickerModel(QObject* parent)
    : WindowModel(texts::iconSheetTitle(), QSize(300, 220), parent) {
    setKeepsGeometry(false);
}

QStringList SymbolPickerModel::symbols() const {
    return texts::tagSymbols();
}
QString SymbolPickerModel::doneTitle() const {
    return texts::done();
}

void SymbolPickerModel::setSymbol(const QString& symbol) {
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    Q_EMIT symbolChanged();
}

} // namespace sv
