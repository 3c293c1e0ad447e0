#pragma once

// The sheet that adds a rule to a tag: a file-name text, an extension and three pop-ups
// ("Ignore", "Yes", "No"). Every edit is set here at once; "Add Rule" and "Cancel" both close the
// sheet and clear it (the tag manager decides what is stored).

#include "platform/WindowModel.h"

#include <QStringList>
#include <optional>

namespace sv {

class TagRuleSheetModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(QString filenameLabel READ filenameLabel CONSTANT)
    Q_PROPERTY(QString extensionLabel READ extensionLabel CONSTANT)
    Q_PROPERTY(QString extensionPlaceholder READ extensionPlaceholder CONSTANT)
    Q_PROPERTY(QString screenshotLabel READ screenshotLabel CONSTANT)
    Q_PROPERTY(QString imageLabel READ imageLabel CONSTANT)
    Q_PROPERTY(QString landingPageLabel READ landingPageLabel CONSTANT)
    Q_PROPERTY(QStringList choiceTitles READ choiceTitles CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
    Q_PROPERTY(QString addTitle READ addTitle CONSTANT)
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QString extension READ extension WRITE setExtension NOTIFY extensionChanged)
    Q_PROPERTY(
        int screenshotChoice READ screenshotChoice WRITE setScreenshotChoice NOTIFY choicesChanged)
    Q_PROPERTY(int imageChoice READ imageChoice WRITE setImageChoice NOTIFY choicesChanged)
    Q_PROPERTY(int landingPageChoice READ landingPageChoice WRITE setLandingPageChoice NOTIFY
                   choicesChanged)
public:
    // The pop-ups' items: "Ignore" (none), "Yes" (true), "No" (false).
    enum Choice { Ignore = 0, Yes = 1, No = 2 };

    explicit TagRuleSheetModel(QObject* parent = nullptr);

    QString explanation() const;
    QString filenameLabel() const;
    QString extensionLabel() const;
    QString extensionPlaceholder() const;
    QString screenshotLabel() const;
    QString imageLabel() const;
    QString landingPageLabel() const;
    QStringList choiceTitles() const;
    QString cancelTitle() const;
    QString addTitle() const;

    QString filename() const { return m_filename; }
    void setFilename(const QString& text);
    QString extension() const { return m_extension; }
    void setExtension(const QString& text);
    int screenshotChoice() const { return m_screenshot; }
    void setScreenshotChoice(int choice);
    int imageChoice() const { return m_image; }
    void setImageChoice(int choice);
    int landingPageChoice() const { return m_landingPage; }
    void setLandingPageChoice(int choice);

    // A choice as the rule takes it: none for "Ignore".
    static std::optional<bool> value(int choice);
    std::optional<bool> isScreenshot() const { return value(m_screenshot); }
    std::optional<bool> isImage() const { return value(m_image); }
    std::optional<bool> isLandingPage() const { return value(m_landingPage); }
    // At least one condition given.
    bool hasCondition() const;
    // Empty texts and "Ignore" everywhere.
    void reset();

    Q_INVOKABLE void cancel() { Q_EMIT cancelRequested(); }
    Q_INVOKABLE void addRule() { Q_EMIT addRuleRequested(); }

Q_SIGNALS:
    void filenameChanged();
    void extensionChanged();
    void choicesChanged();
    void cancelRequested();
    void addRuleRequested();

private:
    QString m_filename;
    QString m_extension;
    int m_screenshot = Ignore;
    int m_image = Ignore;
    int m_landingPage = Ignore;
};

// The icon sheet: the symbols a tag's icon can be, and the one chosen (set at once on a pick).
class SymbolPickerModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QStringList symbols READ symbols CONSTANT)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)
public:
    explicit SymbolPickerModel(QObject* parent = nullptr);

    QStringList symbols() const;
    QString symbol() const { return m_symbol; }
    // Announces a change only.
    void setSymbol(const QString& symbol);
    QString doneTitle() const;

Q_SIGNALS:
    void symbolChanged();

private:
    QString m_symbol;
};

} // namespace sv
