#pragma once

// The sheet that asks for an export file's passphrase: typed twice, masked, and taken only when
// both are non-empty and equal. Export stays disabled until then; the hint says what is missing.

#include "platform/WindowModel.h"

#include <QString>
#include <functional>

namespace sv {

class PassphraseSheetModel : public WindowModel {
    Q_OBJECT
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(QString passphrase READ passphrase WRITE setPassphrase NOTIFY changed)
    Q_PROPERTY(QString repeated READ repeated WRITE setRepeated NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)
    Q_PROPERTY(QString passphrasePlaceholder READ passphrasePlaceholder CONSTANT)
    Q_PROPERTY(QString repeatedPlaceholder READ repeatedPlaceholder CONSTANT)
    Q_PROPERTY(QString exportTitle READ exportTitle CONSTANT)
    Q_PROPERTY(QString cancelTitle READ cancelTitle CONSTANT)
public:
    using Done = std::function<void(const QString& passphrase)>; // "" when cancelled

    explicit PassphraseSheetModel(Done done, QObject* parent = nullptr);
    ~PassphraseSheetModel() override;

    QString prompt() const;
    QString passphrase() const { return m_passphrase; }
    QString repeated() const { return m_repeated; }
    void setPassphrase(const QString& text);
    void setRepeated(const QString& text);
    QString hint() const;
    bool canExport() const;
    QString passphrasePlaceholder() const;
    QString repeatedPlaceholder() const;
    QString exportTitle() const;
    QString cancelTitle() const;

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();

private:
    void finish(const QString& passphrase);

    Done m_done;
    QString m_passphrase;
    QString m_repeated;
};

} // namespace sv
