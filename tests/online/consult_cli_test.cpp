// `vartena-cli consult`: the listing and --yes, the answer on stdout, --save, and the archive the
// diagnostics left in the program folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "capture_server.h"
#include "cli/cli.h"
#include "fixtures/temp_dir.h"

namespace vartena::cli {
namespace {

using online::test::CaptureServer;

TEST(ConsultCommand, AsksThenSendsTheArchiveOfTheFolder) {
  testing::TempDir dir;
  { std::ofstream(dir.file("VartenaDiskAnalyzer.7z"), std::ios::binary) << "7z archive bytes"; }
  { std::ofstream(dir.file("problem.txt")) << "The disk clicks and will not mount.\n"; }
  const std::string image = dir.write("disk.img", std::vector<std::uint8_t>(4096, 0));
  CaptureServer server(CaptureServer::answer(200, "OK", "Request 17 received."));
  const std::vector<std::string> base = {"vartena-cli", "--disk", image, "--folder", dir.path(), "consult",
                                         "--server", server.address(), "--name", "Ann", "--email", "ann@lab.example",
                                         "--problem-file", dir.file("problem.txt")};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(runCli(base, out, err), kExitRefused);
  EXPECT_NE(err.str().find("VartenaDiskAnalyzer.7z: 16 bytes"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("--yes"), std::string::npos);
  EXPECT_EQ(server.connections(), 0);

  std::vector<std::string> yes = base;
  yes.push_back("--yes");
  out.str("");
  err.str("");
  ASSERT_EQ(runCli(yes, out, err), kExitOk) << err.str();
  EXPECT_EQ(out.str(), "Request 17 received.\n");
  const std::string raw = server.request();
  EXPECT_NE(raw.find("7z archive bytes"), std::string::npos);
  EXPECT_NE(raw.find("The disk clicks and will not mount.\r\n--"), std::string::npos);

  std::vector<std::string> save = {"vartena-cli", "--disk", image, "--folder", dir.path(), "consult",
                                   "--name", "Ann", "--email", "ann@lab.example", "--problem-file",
                                   dir.file("problem.txt"), "--save", dir.file("body.bin")};
  out.str("");
  ASSERT_EQ(runCli(save, out, err), kExitOk) << err.str();
  EXPECT_EQ(out.str().rfind(dir.file("body.bin"), 0), 0u);
}

}  // namespace
}  // namespace vartena::cli
