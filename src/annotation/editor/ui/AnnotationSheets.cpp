#include "annotation/editor/ui/AnnotationSheets.h"

#include "annotation/editor/AnnotationIntroModel.h"
#include "annotation/editor/AutoRedactPanelModel.h"
#include "annotation/editor/AutoRedactRuleSheetModel.h"
#include "annotation/editor/ui/AnnotationEditorWindow.h"
#include "annotation/editor/ui/AnnotationIntroSheet.h"
#include "annotation/editor/ui/AutoRedactRuleSheet.h"

namespace sv {

void installAnnotationSheets() {
    AnnotationEditorWindow::setSheetFactory([](AnnotationEditorWindow& window,
                                               AnnotationViewModel::Sheet sheet) -> QWidget* {
        AnnotationViewModel* editor = window.model();
        switch (sheet) {
        case AnnotationViewModel::Sheet::intro:
            return new AnnotationIntroSheet(new AnnotationIntroModel(&editor->editor().defaults()),
                                            &window);
        case AnnotationViewModel::Sheet::customRule:
            if (AutoRedactRuleSheetModel* model =
                    AutoRedactPanelModel::forEditor(editor)->makeSheet())
                return new AutoRedactRuleSheet(model, &window);
            return nullptr;
        case AnnotationViewModel::Sheet::wallpaperImporter:
            return nullptr;
        }
        return nullptr;
    });
}

} // namespace sv
