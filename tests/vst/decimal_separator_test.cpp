// The user's decimal separator comes from the user's setting and leaves the
// process's own locale alone.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/system.h"
#include "decimal_separator_support.h"

namespace korvast::testing {
namespace {

TEST(DecimalSeparatorTest, FollowsTheUsersSettingWithoutTouchingTheProcessLocale) {
  const std::string processLocale = std::setlocale(LC_NUMERIC, nullptr);
  TUserSeparatorSetting comma(',');
  EXPECT_EQ(platform::UserDecimalSeparator(), ',');
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), processLocale);
  TUserSeparatorSetting point('.');
  EXPECT_EQ(platform::UserDecimalSeparator(), '.');
}

}  // namespace
}  // namespace korvast::testing
