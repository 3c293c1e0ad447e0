#include "annotation/editor/AnnotationIntroModel.h"

#include "annotation/model/SettingsKeys.h"
#include "platform/UserDefaults.h"

namespace sv {

namespace T = autoredacttexts;

AnnotationIntroModel::AnnotationIntroModel(UserDefaults* defaults, QObject* parent)
    : WindowModel(QString::fromUtf8(T::introTitle), kSize, parent)
    , m_defaults(defaults ? defaults : &UserDefaults::standard()) {
    setKeepsGeometry(false);
}

bool AnnotationIntroModel::shouldShow(const UserDefaults& defaults) {
    // As the editor reads its stored flags: a Boolean, or a number other than 0.
    const QVariant v = defaults.object(SettingsKeys::introVisible);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    bool number = false;
    const double d = v.typeId() == QMetaType::QString ? 1 : v.toDouble(&number);
    return number ? d != 0 : true;
}

QString AnnotationIntroModel::headline() const {
    return QString::fromUtf8(T::introTitle);
}
QString AnnotationIntroModel::subtitle() const {
    return QString::fromUtf8(T::introSubtitle);
}
QString AnnotationIntroModel::footer() const {
    return QString::fromUtf8(T::introFooter);
}
QString AnnotationIntroModel::getStartedTitle() const {
    return QString::fromUtf8(T::getStarted);
}

void AnnotationIntroModel::getStarted() {
    dismissed();
    close();
}

void AnnotationIntroModel::dismissed() {
    m_defaults->setBool(SettingsKeys::introVisible, false);
}

} // namespace sv
