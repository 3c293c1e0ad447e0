#pragma once

// An editor on a generated picture, with its own user-defaults file in the test's HOME.

#include "TestEnvironment.h"
#include "annotation/editor/EditorState.h"
#include "annotation/editor/SceneFile.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <memory>

namespace sv::test {

class EditorFixture : public ::testing::Test {
protected:
    std::unique_ptr<EditorState> makeEditor(int width = 800, int height = 600) {
        return std::make_unique<EditorState>(scenePatternImage(width, height),
                                             EditorState::UploadCallback(), QStringLiteral("shot"),
                                             false, &defaults);
    }
    static ShapeAnnotation rect(double x, double y, double w, double h) {
        return ShapeAnnotation{.shape = Tool::rectangle, .origin = {x, y}, .size = {w, h}};
    }
    UserDefaults defaults{home() + QStringLiteral("/editor-defaults.plist")};
};

} // namespace sv::test
