// The tonvel-demo-server program as a child process: its endpoint lines,
// a request against them, and a clean stop on SIGTERM.

#include "DemoServerFixture.h"
#include "demo-server/server/DemoServerOptions.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

namespace tonvel::testing {
namespace {

// A child process whose stdout the test reads line by line; killed if still
// running at the end.
class ChildProcess {
public:
  // Connects the child's stdout to a pipe. The parent keeps only the read end, and the child runs
  // argv with argv[0] as the program path.
  explicit ChildProcess(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      // stdout now writes into the pipe. Both original descriptors are then closed so that only
      // stdout holds it.
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      // execv returns only on failure, and the child then exits with 127 without running the
      // parent's cleanup.
      execv(args[0], args.data());
      _exit(127);
    }
    // Closing the parent's write end lets read report end of file once the child exits.
    close(fds[1]);
    out_ = fds[0];
  }
  ~ChildProcess() {
    // pid_ is -1 after stop has reaped the child, so a finished child is never killed or waited
    // for again.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of stdout, or nothing when none comes within the limit.
  std::optional<std::string> readLine(std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
      // Lines already buffered are returned first, without their newline; text after the last
      // newline waits for the next call.
      const auto nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      // The time left shrinks with each read, so the limit covers the whole call, not each poll.
      if (left.count() <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[512];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      // End of file or a read error ends the wait with no line, even when a partial line is
      // buffered.
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // Sends the signal and returns the exit status, or -1 when the process
  // does not end within the limit.
  int stop(int signal, std::chrono::seconds limit) {
    // With signal 0, kill sends nothing, so the call just waits for the process to end by itself.
    kill(pid_, signal);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        // A process ended by a signal gives 128 plus the signal number, as shells report it.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      // Checks every 20 ms until the limit runs out.
      usleep(20000);
    }
    return -1;
  }

private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

const std::string Program = std::string(TONVEL_BIN_DIR) + "/tonvel-demo-server";

TEST(ServerProcessTest, PrintsItsEndpointsServesAndStopsCleanlyOnSigterm) {
  TempFolder folder;
  const std::filesystem::path data = folder.path() / "data";
  // Port 0 lets the system choose free ports, and the real ones are read back from the printed
  // lines.
  ChildProcess child({Program, "--data", data.string(), "--b2b-port", "0", "--doc-port", "0", "--products", "200"});
  // The first line gets a long limit, since the data folder checked below exists once the lines
  // are out. The later lines get a short limit.
  const auto b2b = child.readLine(std::chrono::seconds(120));
  const auto doc = child.readLine(std::chrono::seconds(10));
  const auto ca = child.readLine(std::chrono::seconds(10));
  ASSERT_TRUE(b2b && doc && ca);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(*b2b, m, std::regex(R"(B2B https://127\.0\.0\.1:(\d+)/TonvelTARVO/bin)"))) << *b2b;
  ASSERT_TRUE(std::regex_match(*doc, m, std::regex(R"(DOC https://127\.0\.0\.1:(\d+)/TonvelDocServer/bin)"))) << *doc;
  ASSERT_EQ(*ca, "CA " + (data / "tls" / "ca.pem").string());
  EXPECT_TRUE(std::filesystem::exists(data / "tls" / "ca.pem"));
  EXPECT_TRUE(std::filesystem::exists(data / "orders.sqlite"));
  EXPECT_TRUE(std::filesystem::exists(data / "tables" / "Product"));

  // The demo account logs in over the printed address, trusting the printed CA.
  ChannelSettings settings;
  // Dropping the "CA " prefix leaves the path of the CA file.
  settings.tls.extraCaFile = ca->substr(3);
  // Dropping the "B2B " prefix leaves the service address.
  TRemoteService channel(b2b->substr(4), "B2BService", settings);
  FunctionTransport transport([&](const Bytes& msg) { return channel.post(msg); });
  TB2BService_Proxy proxy(transport);
  Struct<tvRTLoginRequest> request;
  request->Username = "demo";
  request->Password = "demo";
  request->ClientVersion = 10902;
  request->CreateNewSession = true;
  Struct<tvRTLoginResponse> response;
  const auto result = proxy.Login(request, response);
  EXPECT_EQ(result->ResultType, tvResultType_Success) << result->ResultText;
  // The TLS connection was verified against the printed CA.
  EXPECT_TRUE(channel.lastConnectionVerified());

  Struct<tvRTGetDataRequest> getData;
  getData->Username = "demo";
  getData->Password = "demo";
  // GetData uses the customer and the access id that the login returned.
  getData->CDo = response->SessionData->Customer->CDo;
  getData->AccessID = response->SessionData->User->AccessID;
  Struct<tvRTGetDataResponse> files;
  ASSERT_EQ(proxy.GetData(getData, files)->ResultType, tvResultType_Success);
  EXPECT_EQ(files->DataFiles.size(), 13u);

  // Exit status 0 after SIGTERM means the server handled the signal and ended normally, rather
  // than being killed by it.
  EXPECT_EQ(child.stop(SIGTERM, std::chrono::seconds(30)), 0);
}

TEST(ServerProcessTest, HelpAndBadSwitches) {
  {
    ChildProcess child({Program, "--help"});
    const auto first = child.readLine(std::chrono::seconds(10));
    ASSERT_TRUE(first);
    EXPECT_NE(first->find("tonvel-demo-server"), std::string::npos);
    // Signal 0 only waits: with --help the program ends by itself with status 0.
    EXPECT_EQ(child.stop(0, std::chrono::seconds(10)), 0);
  }
  ChildProcess bad({Program, "--no-such-switch"});
  // An unknown switch ends the program by itself with status 2.
  EXPECT_EQ(bad.stop(0, std::chrono::seconds(10)), 2);
}

} // namespace
} // namespace tonvel::testing
