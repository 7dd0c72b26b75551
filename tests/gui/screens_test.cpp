// SPDX-License-Identifier: MIT
// The pictures on high-density screens: drawn for the device pixel ratio, never scaled up.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QToolBar>

#include "GuiFixture.h"
#include "ui/resources/CommandIds.h"
#include "ui/resources/ToolbarImages.h"

namespace tarnek::test {
namespace {

// Pixels that differ between two images of one size, out of all.
double Differing(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(Icons, AtEveryRatioTheToolbarImageHasOneDrawnPixelPerDevicePixel) {
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const int id : {cmd::kOpen, cmd::kExecute, cmd::kIncreaseSpeed}) {
            const QPixmap pixmap = res::ToolbarIcon(id).pixmap(QSize(18, 18), ratio);
            const int side = qRound(18 * ratio);
            EXPECT_EQ(pixmap.size(), QSize(side, side)) << id << " at " << ratio;
            EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
        }
    }
    // Drawn at twice the size, not the 18-pixel image magnified: a magnified one has
    // every 2x2 block of one colour.
    const QImage sharp =
        res::ToolbarIcon(cmd::kOpen).pixmap(QSize(18, 18), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage magnified =
        res::ToolbarImage(cmd::kOpen).toImage().convertToFormat(QImage::Format_ARGB32).scaled(36, 36);
    EXPECT_GT(Differing(sharp, magnified), 0.05);
    // Disabled buttons still get their greyed picture.
    const QImage disabled = res::ToolbarIcon(cmd::kExecute).pixmap(QSize(18, 18), 2.0, QIcon::Disabled).toImage();
    const QImage normal = res::ToolbarIcon(cmd::kExecute).pixmap(QSize(18, 18), 2.0).toImage();
    EXPECT_EQ(disabled.size(), normal.size());
    EXPECT_NE(disabled, normal);
}

TEST(Icons, TheApplicationIconIsSharpAtLargeSizes) {
    const QPixmap big = res::ApplicationIcon().pixmap(QSize(64, 64), 2.0);
    EXPECT_EQ(big.size(), QSize(128, 128));
}

class ScreensTest : public test::GuiTest {};

TEST_F(ScreensTest, TheToolbarShowsItsImagesAtThisScreensRatio) {
    const qreal ratio = Frame()->devicePixelRatioF();
    EXPECT_DOUBLE_EQ(ratio, QGuiApplication::primaryScreen()->devicePixelRatio());
    for (QAction* action : Frame()->ToolBar()->actions()) {
        if (action->isSeparator()) continue;
        const QPixmap shown = action->icon().pixmap(Frame()->ToolBar()->iconSize(), ratio);
        EXPECT_EQ(shown.width(), qRound(18 * ratio)) << action->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tarnek::test
