#pragma once

// The editor's introduction on the window kit, 500 × 650: the headline and subtitle, the five
// feature rows (the symbol in a 38-point column in the accent colour, the title in bold above
// the description), the footer and "Get Started" across the width. However it closes, the model
// stores that it was seen.

#include "platform/ui/DialogWindow.h"

namespace sv {

class AnnotationIntroModel;

class AnnotationIntroSheet : public DialogWindow {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("annotation-intro");

    explicit AnnotationIntroSheet(AnnotationIntroModel* model, QWidget* parent = nullptr);

protected:
    void done(int result) override;

private:
    AnnotationIntroModel* m_model;
};

} // namespace sv
