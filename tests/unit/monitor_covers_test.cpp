#include <gtest/gtest.h>

#include "shell/monitor_covers.h"

namespace veldmoor {
namespace {

TEST(MonitorCovers, TheMirrorCropKeepsThePicturesProportions) {
    struct Case {
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
        MirrorCrop crop;
    };
    const Case cases[] = {
        {1024, 768, 800, 600, {0, 0, 1024, 768}},           // the same shape: all of it
        {1280, 1024, 1024, 768, {0, 32, 1280, 992}},        // a wider target: the middle rows
        {1024, 768, 1280, 1024, {32, 0, 992, 768}},         // a narrower target: the middle columns
        {1920, 1080, 1080, 1920, {656.25f, 0, 1263.75f, 1080}},  // a monitor on its side
        {1024, 768, 0, 0, {0, 0, 1024, 768}},               // no size yet: all of it
    };
    for (const Case& c : cases) {
        const MirrorCrop crop = mirrorCrop(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
        EXPECT_FLOAT_EQ(crop.left, c.crop.left) << c.targetWidth;
        EXPECT_FLOAT_EQ(crop.bottom, c.crop.bottom) << c.targetWidth;
        EXPECT_FLOAT_EQ(crop.right, c.crop.right) << c.targetWidth;
        EXPECT_FLOAT_EQ(crop.top, c.crop.top) << c.targetWidth;
    }
}

}  // namespace
}  // namespace veldmoor
