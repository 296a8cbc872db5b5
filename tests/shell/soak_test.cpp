// A few simulated minutes of a restless user on the fake desktop, in both editions.

#include <gtest/gtest.h>

#include <string>

#include "shell/fake_user.hpp"

namespace shell {
namespace {

TEST(Soak, ARestlessUserInEitherEdition) {
  for (Edition edition : {Edition::Awake, Edition::Saver}) {
    for (std::uint64_t seed : {1, 2}) {
      const SoakReport r = soak(edition, 600, seed);
      SCOPED_TRACE("edition " + std::to_string(int(edition)) + ", seed " + std::to_string(seed));
      for (const std::string& p : r.problems) ADD_FAILURE() << p;
      EXPECT_GT(r.actions, 20u);
      EXPECT_GT(r.images_made, 0u);
    }
  }
}

}  // namespace
}  // namespace shell
