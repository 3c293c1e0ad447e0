// The Screen Capture page's AI file names: the provider popup, the disclaimer of the maker's
// service and the OpenAI key sheet with its check.
#include "platform/Dispatch.h"
#include "platform/Keyring.h"
#include "platform/Log.h"
#include "settings/pages/ScreenshotsPageKeys.h"
#include "settings/pages/ScreenshotsTexts.h"
#include "settings/pages/SettingsScreenshotsViewController.h"

namespace sv {

namespace texts = screenshotstexts;
using namespace screenshotskeys;

// ---- AI file names

void SettingsScreenshotsViewController::aiLoad() {
    if (plain().boolForKey(kAIFilenames)) {
        m_button_configure_aiEnabled = true;
        m_popup_ai = 2;
    } else {
        m_button_configure_aiEnabled = false;
        m_popup_ai = plain().boolForKey(kAISkyvessel) ? 1 : 0;
    }
}

void SettingsScreenshotsViewController::aiSave(const QString& sender) {
    if (m_popup_ai == 2) {
        m_button_configure_aiEnabled = true;
        const auto key = m_services.keyring->read(kKeyService, kKeyAccount);
        if (key && key.value() && !key.value()->isEmpty()) {
            plain().setBool(kAIFilenames, true);
            plain().setBool(kAIDescription, m_button_openai_description);
            plain().setBool(kAISkyvessel, false);
        } else {
            m_popup_ai = 0;
            plain().setBool(kAIFilenames, false);
            plain().setBool(kAIDescription, false);
            plain().setBool(kAISkyvessel, false);
            showConfigureOpenAIPanel();
        }
    } else if (m_popup_ai == 1) {
        if (!secure().boolForKey(kDisclaimerSuppressed) && sender == QLatin1String("popup_ai")) {
            std::weak_ptr<bool> alive = m_alive;
            dispatch::main([this, alive] {
                if (!alive.expired())
                    showDisclaimer();
            });
            return;
        }
        m_button_configure_aiEnabled = false;
        plain().setBool(kAIFilenames, false);
        plain().setBool(kAISkyvessel, true);
    } else {
        m_button_configure_aiEnabled = false;
        plain().setBool(kAIFilenames, false);
        plain().setBool(kAISkyvessel, false);
    }
}

void SettingsScreenshotsViewController::showDisclaimer() {
    showAlert(QStringLiteral("aiDisclaimer"), texts::disclaimer(), texts::disclaimerText(),
              {texts::iUnderstand(), texts::cancel()}, {}, texts::dontShowAgain(),
              [this](int button, bool suppressed) {
                  m_button_configure_aiEnabled = false;
                  if (button == 0) {
                      if (suppressed)
                          secure().setBool(kDisclaimerSuppressed, true);
                      plain().setBool(kAIFilenames, false);
                      plain().setBool(kAISkyvessel, true);
                  } else {
                      plain().setBool(kAIFilenames, false);
                      plain().setBool(kAISkyvessel, false);
                      m_popup_ai = 0;
                  }
                  changed();
              });
}

void SettingsScreenshotsViewController::showConfigureOpenAIPanel() {
    m_openai_loadingVisible = false;
    m_openai_saveButtonEnabled = true;
    m_openai_detail = int(secure().integerForKey(kAIDetail));
    const auto key = m_services.keyring->read(kKeyService, kKeyAccount);
    m_openai_apikey = key && key.value() ? *key.value() : QString();
    const bool copies = secure().boolForKey(kCopy);
    m_button_openai_description = copies && plain().boolForKey(kAIDescription);
    m_button_openai_descriptionEnabled = copies;
    changed();
    beginSheet(QStringLiteral("openai"));
}

void SettingsScreenshotsViewController::dismissOpenAIPanel() {
    secure().setInteger(kAIDetail, m_openai_detail);
    if (m_openai_apikey.isEmpty()) {
        endOpenAISheet();
        return;
    }
    m_openai_loadingVisible = true;
    m_openai_saveButtonEnabled = false;
    plain().setBool(kAIDescription, m_button_openai_description);
    changed();
    const QString key = m_openai_apikey;
    const auto check = m_services.checkKey;
    std::weak_ptr<bool> alive = m_alive;
    // The request is not cancelled when the page goes; its answer then changes nothing.
    dispatch::global(dispatch::QoS::Default, [this, alive, key, check] {
        const OpenAIKeyVerdict verdict = check ? check(key) : OpenAIKeyVerdict{};
        dispatch::main([this, alive, verdict] {
            if (alive.expired())
                return;
            m_openai_loadingVisible = false;
            m_openai_saveButtonEnabled = true;
            changed();
            if (!verdict.accepted) {
                showAlert(QStringLiteral("openAIKeyRefused"), texts::openAIFailed(),
                          verdict.refusal, {texts::close()});
                return;
            }
            if (m_sheet == QLatin1String("openai"))
                endOpenAISheet();
        });
    });
}

void SettingsScreenshotsViewController::endOpenAISheet() {
    SV_LOG_INFO(QStringLiteral("OpenAI Panel closed"));
    bool stored = false;
    if (!m_openai_apikey.isEmpty()) {
        const Status written = m_services.keyring->write(kKeyService, kKeyAccount, m_openai_apikey);
        m_openai_apikey.clear();
        if (written) {
            stored = true;
        } else {
            showAlert(QStringLiteral("openAIKeyNotStored"), texts::openAIFailed(),
                      written.error().message, {texts::close()});
        }
    }
    if (stored) {
        m_button_openai = true;
        m_popup_ai = 2;
        plain().setBool(kAIFilenames, true);
        plain().setBool(kAISkyvessel, false);
    } else {
        m_popup_ai = 0;
        plain().setBool(kAIFilenames, false);
        plain().setBool(kAIDescription, false);
        plain().setBool(kAISkyvessel, false);
    }
    endSheet();
    save();
}

} // namespace sv
