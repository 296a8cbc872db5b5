// Pictures as cache keys: equal when they draw the same, and a code of their own for every one.

#include "stage/picture.hpp"

#include <gtest/gtest.h>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace stage {
namespace {

TEST(Pictures, EqualWhenTheyDrawTheSameAndHashAsKeys) {
  const Picture red = BearPicture{.pose = Pose::eat(Snack::candy(0))};
  const Picture blue = BearPicture{.pose = Pose::eat(Snack::candy(3))};
  const Picture next_frame = BearPicture{.pose = Pose::eat(Snack::candy(0)), .frame = 1};
  EXPECT_NE(red, blue);
  EXPECT_NE(red, next_frame);
  EXPECT_NE(Picture(PropKind::bubble(true)), Picture(PropKind::bubble(false)));
  EXPECT_EQ(Picture(BearPicture{.pose = Pose::eat(Snack::berry())}),
            Picture(BearPicture{.pose = Pose::eat(Snack::berry())}));
  std::unordered_map<Picture, int> cache{{red, 1}, {blue, 2}, {next_frame, 3}};
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_EQ(cache.at(blue), 2);
}

// Every picture a stage can show: both bears in every pose (each snack for `Eat`), level and
// frame, and every prop with every snack and bubble side.
std::vector<Picture> every_picture() {
  std::vector<Snack> snacks{Snack::berry()};
  for (std::uint8_t colour = 0; colour < 5; ++colour) snacks.push_back(Snack::candy(colour));
  std::vector<Picture> all;
  for (const PoseInfo& info : kPoses) {
    std::vector<Pose> poses{info.code};
    if (info.code == PoseCode::Eat) {
      poses.clear();
      for (Snack snack : snacks) poses.push_back(Pose::eat(snack));
    }
    for (bool little : {false, true}) {
      for (Pose pose : poses) {
        for (std::uint8_t level = 0; level <= 10; ++level) {
          for (std::uint8_t frame = 0; frame < info.frames; ++frame) {
            all.emplace_back(
                BearPicture{.little = little, .pose = pose, .level = level, .frame = frame});
          }
        }
      }
    }
  }
  for (const PropBoxInfo& prop : kPropBoxes) {
    if (prop.code != PropCode::Snack) all.emplace_back(PropKind(prop.code));
  }
  for (Snack snack : snacks) all.emplace_back(PropKind::snack_of(snack));
  all.emplace_back(PropKind::bubble(true));
  return all;
}

TEST(Pictures, EveryPictureHasACodeAndAHashOfItsOwn) {
  const std::vector<Picture> all = every_picture();
  std::unordered_set<std::uint64_t> codes;
  std::unordered_set<std::size_t> hashes;
  for (const Picture& picture : all) {
    codes.insert(picture_code(picture));
    hashes.insert(std::hash<Picture>{}(picture));
  }
  EXPECT_EQ(codes.size(), all.size());
  EXPECT_EQ(hashes.size(), codes.size());
}

}  // namespace
}  // namespace stage
