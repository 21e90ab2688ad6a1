// The program as the Debian package installs it, unpacked with dpkg -x by the
// package_build fixture, run on a pseudo-terminal behind libvterm: it must
// start on the main screen and end cleanly through the exit screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "calc/build_settings.h"
#include "tests/calc_terminal.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/target_command.h"

namespace vx::test {
namespace {

bool row_has(const PtySession& s, int row, std::string_view text) {
  return s.row_text(row).find(text) != std::string::npos;
}

TEST(PackagedProgram, StartsOnTheMainScreenAndEndsThroughTheExitScreen) {
  PtySession s{target_command({VX_PACKAGED_BIN})};
  ASSERT_TRUE(s.started()) << "cannot run " << VX_PACKAGED_BIN;
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return row_has(p, 10, "AXLE RATIO :"); }))
      << s.screen_text();
  EXPECT_TRUE(row_has(s, 2, "VELTRANOX")) << s.screen_text();
  EXPECT_TRUE(row_has(s, 22, "<F10=Exit>")) << s.screen_text();

  ASSERT_TRUE(s.send(kF10Bytes));
  // The contact line shows the address this build was configured with: the
  // package holds this build's program, not some older one.
  ASSERT_TRUE(s.wait_until([](const PtySession& p) { return row_has(p, 11, "DISCLAIMER:"); }))
      << s.screen_text();
  EXPECT_TRUE(row_has(s, 19, contact_address)) << s.screen_text();
  leave_exit_screen(s);
}

}  // namespace
}  // namespace vx::test
