// The program's modules: found in the build (or beside the installed program), started once,
// and a missing one is nothing rather than a failure of the whole program.

#include "TestEnvironment.h"
#include "platform/Modules.h"
#include "store/services/PdfRendererModule.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(Modules, LoadOnceLookOnlyInTheirPlacesAndAMissingOneIsNothing) {
    const QStringList folders = modules::searchPath();
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.first(),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../lib/skyvessel"));
    EXPECT_FALSE(folders.contains(QDir::currentPath())) << "never the working folder";

    const auto* pdf = modules::load<PdfRendererModule>("pdf");
    ASSERT_NE(pdf, nullptr);
    EXPECT_NE(pdf->renderPage, nullptr);
    EXPECT_EQ(modules::load<PdfRendererModule>("pdf"), pdf) << "started once";
    EXPECT_TRUE(pdf->renderPage(QStringLiteral("/nonexistent.pdf"), 0, QSizeF(10, 10)).isNull());

    EXPECT_EQ(modules::load("no-such-module"), nullptr);
    EXPECT_EQ(modules::load("no-such-module"), nullptr);
}

} // namespace
} // namespace sv
