#include "connections/transfer/PassphraseSheetModel.h"

#include "connections/transfer/TransferTexts.h"

namespace sv {

PassphraseSheetModel::PassphraseSheetModel(Done done, QObject* parent)
    : WindowModel(transfertexts::sheetTitle(), QSize(420, 200), parent)
    , m_done(std::move(done)) {
    setKeepsGeometry(false);
}

// A sheet closed any other way counts as cancelled.
PassphraseSheetModel::~PassphraseSheetModel() {
    finish(QString());
}

QString PassphraseSheetModel::prompt() const {
    return transfertexts::passphrasePrompt();
}

void PassphraseSheetModel::setPassphrase(const QString& text) {
    if (text == m_passphrase)
        return;
    m_passphrase = text;
    Q_EMIT changed();
}

void PassphraseSheetModel::setRepeated(const QString& text) {
    if (text == m_repeated)
        return;
    m_repeated = text;
    Q_EMIT changed();
}

QString PassphraseSheetModel::hint() const {
    if (m_passphrase.isEmpty())
        return transfertexts::enterPassphrase();
    if (m_repeated != m_passphrase)
        return m_repeated.isEmpty() ? transfertexts::passphraseRepeatPrompt()
                                    : transfertexts::passphrasesDiffer();
    return {};
}

bool PassphraseSheetModel::canExport() const {
    return !m_passphrase.isEmpty() && m_repeated == m_passphrase;
}

QString PassphraseSheetModel::passphrasePlaceholder() const {
    return transfertexts::passphrasePlaceholder();
}
QString PassphraseSheetModel::repeatedPlaceholder() const {
    return transfertexts::repeatPlaceholder();
}
QString PassphraseSheetModel::exportTitle() const {
    return transfertexts::exportButton();
}
QString PassphraseSheetModel::cancelTitle() const {
    return transfertexts::cancelButton();
}

void PassphraseSheetModel::confirm() {
    if (!canExport())
        return;
    finish(m_passphrase);
    close();
}

void PassphraseSheetModel::cancel() {
    finish(QString());
    close();
}

void PassphraseSheetModel::finish(const QString& passphrase) {
    if (!m_done)
        return;
    const Done done = std::move(m_done);
    m_done = nullptr;
    done(passphrase);
}

} // namespace sv
