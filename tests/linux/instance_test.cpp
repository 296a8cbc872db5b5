// One copy per edition without a session bus: the lock file, held while its holder lives.

#include "linux/instance.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "../main/temp_folder.hpp"

namespace linux_desktop {
namespace {

using shell::Edition;

TEST(Instance, TheLockIsHeldByOneCopyPerEditionUntilItEnds) {
  const tools::testing::TempFolder temp;
  const std::string folder = (temp / "runtime").string();  // made when first needed
  std::string problem;
  auto first = std::make_unique<Instance>();
  EXPECT_TRUE(first->claim_lock(Edition::Awake, folder, problem));
  Instance second;
  EXPECT_FALSE(second.claim_lock(Edition::Awake, folder, problem));
  Instance saver;  // the other edition runs beside it
  EXPECT_TRUE(saver.claim_lock(Edition::Saver, folder, problem));
  first.reset();
  Instance third;
  EXPECT_TRUE(third.claim_lock(Edition::Awake, folder, problem));
  EXPECT_EQ(problem, "");
}

TEST(Instance, ALockThatCannotBeMadeLetsTheProgramRunAndSaysWhy) {
  const tools::testing::TempFolder temp;
  std::ofstream(temp / "file") << "";
  std::string problem;
  Instance instance;
  EXPECT_TRUE(instance.claim_lock(Edition::Awake, (temp / "file").string(), problem));
  EXPECT_NE(problem.find("couldn't open"), std::string::npos) << problem;
}

}  // namespace
}  // namespace linux_desktop
