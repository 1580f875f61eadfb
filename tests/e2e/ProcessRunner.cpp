/*
 * Starts child processes with posix_spawn, not through a shell. RunProgram sends the child's
 * standard output and error to temporary files, waits for the child to end, and returns its exit
 * code with the captured text. BackgroundProgram leaves the child running with its standard output
 * on a pipe; readLine takes that output a line at a time through buffer_, and stop or the
 * destructor end the child. Both give the child /dev/null as standard input and report a death by
 * signal as 128 plus the signal number.
 */
#include "ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

// The parent's environment: RunProgram copies it into the child's environment, and
// BackgroundProgram passes it on unchanged.
extern char** environ;

namespace tonvel::test {

namespace {

// Reads the whole file in binary mode; a file that cannot be opened yields an empty string.
std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

} // namespace

// TONVEL_BIN_DIR is set at compile time; BinPath("tonvel-tool") gives that directory followed by
// "/tonvel-tool".
std::string BinPath(const std::string& name) { return std::string(TONVEL_BIN_DIR) + "/" + name; }

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env) {
  // mkstemp rewrites the XXXXXX in place, so these arrays must be writable, and they later name
  // the files to reread and unlink. Output goes to files rather than pipes because the parent
  // reads only after waitpid, so a child writing a lot into a full pipe would block forever.
  char outName[] = "/tmp/tonvel-out-XXXXXX";
  char errName[] = "/tmp/tonvel-err-XXXXXX";
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("mkstemp failed");

  std::vector<std::string> envText;
  // Inherited entries whose name appears in env are dropped and the overrides are appended, so
  // each name occurs once; with env {"HOME": "/x"}, an inherited "HOME=/home/u" is skipped and
  // "HOME=/x" is added.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
  }
  for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  // envp and argv point into the strings of envText and argText, which must stay alive and
  // unchanged until posix_spawn returns.
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, descriptors 1 and 2 become the temporary files and 0 is /dev/null, so a program
  // that reads standard input gets end of file at once instead of waiting.
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copies are closed once the spawn is done; the child keeps its own duplicates.
  close(outFd);
  close(errFd);
  ProcessResult r;
  if (rc == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its status; a child ended by SIGKILL gives 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  r.out = slurp(outName);
  r.err = slurp(errName);
  unlink(outName);
  unlink(errName);
  // The temporary files are read and removed before the throw, so a failed start leaves nothing
  // behind in /tmp.
  if (rc != 0) throw std::runtime_error("cannot start " + program);
  return r;
}

BackgroundProgram::BackgroundProgram(const std::string& program, const std::vector<std::string>& args) {
  int fds[2];
  // With O_CLOEXEC, the child keeps neither pipe end beyond its own descriptor 1; dup2 makes a
  // copy of the write end without the flag. Once the parent closes its own write end, read sees
  // end of file when the child exits.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argText{program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The child inherits the parent's environment and its standard error.
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  out_ = fds[0];
  // A constructor that throws runs no destructor, so the read end is closed here.
  if (rc != 0) {
    close(out_);
    pid_ = -1;
    throw std::runtime_error("cannot start " + program);
  }
}

// A child that is still running is killed and reaped. After a successful stop, pid_ is -1 and no
// signal is sent.
BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

// Returns one line without its '\n'; bytes after the last newline stay in buffer_ for the next
// call. The deadline is computed once, so the limit covers every read of this call. On end of file
// or timeout, a partial line is not returned.
std::optional<std::string> BackgroundProgram::readLine(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    const auto nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buffer_.substr(0, nl);
      buffer_.erase(0, nl + 1);
      return line;
    }
    // With a 5 s limit of which 4.9 s have passed, poll waits at most 100 ms.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[512];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    // 0 means every write end is closed; a read error also ends the wait.
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

// Polls with WNOHANG every 20 ms instead of blocking, so the wait can give up at the limit. On
// timeout pid_ stays set, so the destructor still kills the child with SIGKILL.
int BackgroundProgram::stop(int signal, std::chrono::seconds limit) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

} // namespace tonvel::test
