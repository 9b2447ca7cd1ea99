// The rooms' pictures: each has broad shapes with real contrast rather than noise or a
// flat fill, each is the same for the same seed, and the painted scenes stand the right
// way up (row 0 is the top: a sky above the ground, a head above the shoulders).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/content/props/room_pictures.h"

namespace veldmoor {
namespace {

using content::Picture;
using content::props::PropTexture;

float luma(const Picture& p, int x, int y) {
    const std::uint8_t* c = p.at(x, y);
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
}

// Mean of one channel (0 red, 2 blue) or of luma (-1) over rows y0..y1 (fractions).
float bandMean(const Picture& p, float y0, float y1, int channel, float x0 = 0, float x1 = 1) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * p.height); y < static_cast<int>(y1 * p.height); ++y)
        for (int x = static_cast<int>(x0 * p.width); x < static_cast<int>(x1 * p.width); ++x, ++n)
            sum += channel < 0 ? luma(p, x, y) : p.at(x, y)[channel];
    return static_cast<float>(sum / std::max(n, 1));
}

class RoomPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pictures_ = new std::map<std::string, Picture>;
        for (PropTexture& t : content::props::makeRoomPictures(5)) (*pictures_)[t.fileName] = std::move(t.picture);
    }
    static void TearDownTestSuite() {
        delete pictures_;
        pictures_ = nullptr;
    }
    static const Picture& get(const std::string& name) { return pictures_->at(name); }
    static std::map<std::string, Picture>* pictures_;
};

std::map<std::string, Picture>* RoomPictures::pictures_ = nullptr;

TEST_F(RoomPictures, EachHasBroadShapesWithContrastNotNoise) {
    namespace p = content::props;
    for (const char* name : {p::kLandscapeLake, p::kLandscapeDusk, p::kSeascape, p::kPortraitGentleman, p::kPortraitLady,
                             p::kPortraitScholar, p::kStillLife, p::kWorldMap, p::kCountryMap, p::kNoticeBoard,
                             p::kWrittenBoard, p::kBookSpines, p::kAlphabetFrieze}) {
        const Picture& pic = get(name);
        ASSERT_GE(pic.width, 64) << name;
        ASSERT_EQ(pic.pixels.size(), static_cast<std::size_t>(pic.width) * pic.height * pic.components) << name;
        std::vector<float> values;
        double step = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                values.push_back(luma(pic, x, y));
                if (x > 0) step += std::abs(luma(pic, x, y) - luma(pic, x - 1, y));
            }
        std::sort(values.begin(), values.end());
        // sparse chalk on a board still counts: the spread is taken between the 2nd and 98th
        // percentiles
        const float spread = values[values.size() * 98 / 100] - values[values.size() * 2 / 100];
        const float meanStep = static_cast<float>(step / (static_cast<double>(pic.width - 1) * pic.height));
        EXPECT_GT(spread, 30) << name << ": too flat";
        // neighbouring pixels mostly agree: shapes, not speckle
        EXPECT_LT(meanStep, spread * 0.25f) << name << ": noisy";
    }
}

TEST_F(RoomPictures, PaintedScenesStandTheRightWayUp) {
    namespace p = content::props;
    // the sky (top quarter) is brighter and bluer than the foreground (bottom quarter)
    for (const char* name : {p::kLandscapeLake, p::kSeascape}) {
        const Picture& pic = get(name);
        EXPECT_GT(bandMean(pic, 0, 0.25f, -1), bandMean(pic, 0.75f, 1, -1) + 20) << name;
        EXPECT_GT(bandMean(pic, 0, 0.25f, 2), bandMean(pic, 0, 0.25f, 0)) << name;
    }
    // a portrait's face, a third of the way down the middle, is lighter than both the
    // dark background above the shoulders at the sides and the coat below
    for (const char* name : {p::kPortraitGentleman, p::kPortraitLady, p::kPortraitScholar}) {
        const Picture& pic = get(name);
        const float face = bandMean(pic, 0.3f, 0.42f, -1, 0.43f, 0.57f);
        EXPECT_GT(face, bandMean(pic, 0.05f, 0.2f, -1, 0.02f, 0.2f) + 30) << name;
        EXPECT_GT(face, bandMean(pic, 0.85f, 0.98f, -1, 0.1f, 0.3f) + 30) << name;
    }
    // the board's title is written in its top left corner, and the right half of the
    // top stays mostly slate
    const Picture& board = get(p::kWrittenBoard);
    EXPECT_GT(bandMean(board, 0.05f, 0.16f, -1, 0.03f, 0.3f), bandMean(board, 0.05f, 0.16f, -1, 0.35f, 0.6f) + 8);
}

TEST_F(RoomPictures, TheSameSeedPaintsTheSamePictures) {
    const std::vector<PropTexture> again = content::props::makeRoomPictures(5);
    ASSERT_EQ(again.size(), pictures_->size());
    for (const PropTexture& t : again) EXPECT_EQ(t.picture.pixels, get(t.fileName).pixels) << t.fileName;
    const std::vector<PropTexture> other = content::props::makeRoomPictures(6);
    EXPECT_NE(other.front().picture.pixels, get(other.front().fileName).pixels);
}

}  // namespace
}  // namespace veldmoor
