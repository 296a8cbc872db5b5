// A minute of a restless user on the fake desktop, in both editions.

#include <gtest/gtest.h>

#include <string>

#include "shell/fake_user.hpp"

namespace shell {
namespace {

TEST(Soak, ARestlessUserInEitherEdition) {
  for (Edition edition : {Edition::Awake, Edition::Saver}) {
    SCOPED_TRACE("edition " + std::to_string(int(edition)));
    const SoakReport r = soak({.edition = edition, .seconds = 60, .seed = 3, .patience = 0.02});
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_GE(r.actions, 10u);
    EXPECT_GT(r.images_made, 0u);
  }
}

}  // namespace
}  // namespace shell
