// The static program as the release ships it, in an empty root: a folder
// holding nothing but the program (no C library, no terminfo, no locale
// files, no /dev, no /proc), entered with unshare, whose user namespace
// gives the right to chroot without being root. Of its environment the
// program needs TERM alone, and gets nothing else. It answers on the command
// line and runs a whole session on a pseudo-terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calc/build_settings.h"
#include "tests/calc_terminal.h"
#include "tests/harness/missing_tool.h"
#include "tests/harness/pty_session.h"
#include "tests/harness/shell_command.h"
#include "tests/harness/target_command.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

class EmptyRoot : public ::testing::Test {
 protected:
  fs::path root_;

  void SetUp() override {
    if (!on_path("unshare")) VX_SKIP_MISSING_TOOL() << "unshare (util-linux) is not installed";
    std::string dir = (fs::temp_directory_path() / "vx-empty-root.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    root_ = dir;
    fs::copy_file(VX_STATIC_PROGRAM, root_ / "veltranox");
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The program in the root, with TERM alone in its environment.
  std::vector<std::string> command(std::vector<std::string> args) const {
    std::vector<std::string> argv{"env",
                                  "-i",
                                  "TERM=xterm-256color",
                                  "unshare",
                                  "--map-root-user",
                                  "--root=" + root_.string(),
                                  "/veltranox"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
};

TEST_F(EmptyRoot, AnswersOnTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"--version"}, "veltranox " + std::string(kVersion) + "\n"},
      {{"--axle", "3.23", "--rpm", "2500", "--tire", "29"}, "66.77631352724842\n"},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string out =
        shell_output(shell_words(command(c.args)) + " </dev/null 2>&1", &status);
    EXPECT_EQ(out, c.out) << shell_words(c.args);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shell_words(c.args);
  }
}

TEST_F(EmptyRoot, RunsAWholeSessionOnAPseudoTerminal) {
  PtySession s{command({})};
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  s.send("3.23\r2500\r0\r29\r\r");
  ASSERT_TRUE(s.wait_for_text("HIT ANY KEY TO CONTINUE....")) << s.screen_text();
  EXPECT_EQ(text_at(s, 16, 49, 6), "  66.8");
  s.send("x");
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  s.send(kF1Bytes);
  ASSERT_TRUE(s.wait_for_text("Press any key to return to program")) << s.screen_text();
  s.send("k");
  ASSERT_TRUE(s.wait_until(in_first_field)) << s.screen_text();
  end_normally(s);
}

}  // namespace
}  // namespace vx::test
