# Precompiled headers: the Qt, standard and GoogleTest headers that nearly every unit includes are
# parsed once per kind of target instead of once per unit. Each kind has a small target of its
# own that builds them (sv_pch_core, sv_pch_ui, sv_pch_tests, sv_pch_tests_ui); the libraries,
# programs and test programs of that kind reuse its result (REUSE_FROM), so the tree builds four
# precompiled headers in all. A reused header must have been built with the same compiler flags
# as its users (GCC refuses it otherwise, and -Winvalid-pch makes that an error): the anchors
# link the same Qt modules as their users and carry the same options. The project's own headers
# stay out of them, so that a change to one of those rebuilds only the units that include it.
option(SV_PCH "Precompile the Qt, standard and GoogleTest headers most units include" ON)

set(sv_pch_core_headers
  <algorithm> <atomic> <functional> <map> <memory> <mutex> <optional> <set> <string> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap> <QObject> <QPointer>
  <QProcess> <QRegularExpression> <QSet> <QString> <QStringList> <QThread> <QTimer> <QUrl>
  <QUuid> <QVariant> <QColor> <QGuiApplication> <QImage> <QPainter> <QPixmap>)
set(sv_pch_ui_headers
  <QApplication> <QCheckBox> <QComboBox> <QHBoxLayout> <QLabel> <QLineEdit> <QPushButton>
  <QToolButton> <QVBoxLayout> <QWidget>)
set(sv_pch_test_headers <gtest/gtest.h> <gmock/gmock.h>)

# sv_pch_anchor(NAME HEADERS... LINK...): the target that builds one kind's precompiled header.
function(sv_pch_anchor name)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/Anchor.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

# sv_pch_test_anchor(NAME HEADERS... LINK...): the same for test code (sv_test_code's options).
function(sv_pch_test_anchor name)
  sv_pch_anchor(${name} ${ARGN})
  sv_test_code(${name})
endfunction()

# sv_use_pch(TARGET KIND): TARGET's units start from KIND's precompiled headers (core, ui,
# tests, tests_ui).
function(sv_use_pch target kind)
  if(SV_PCH)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM sv_pch_${kind})
  endif()
endfunction()

if(SV_PCH)
  sv_pch_anchor(sv_pch_core HEADERS ${sv_pch_core_headers} LINK Qt6::Core Qt6::Gui Qt6::DBus)
  sv_pch_anchor(sv_pch_ui HEADERS ${sv_pch_core_headers} ${sv_pch_ui_headers}
                LINK Qt6::Core Qt6::Gui Qt6::DBus Qt6::Widgets)
endif()
