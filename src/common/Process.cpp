/*
 * Starts external programs on POSIX. A command-line text has %NAME% environment references
 * expanded, is split into an argument vector by quote and backslash rules, and goes to spawn,
 * which calls posix_spawn or posix_spawnp. The child is either waited for or handed to a detached
 * thread that reaps it. RunLauncher builds its argument list from a file, a password and
 * parameters and can start the program from an already open descriptor instead of a path.
 */
#include "common/Process.h"

#include "common/AppPaths.h"
#include "common/TonvelError.h"
#include "common/Utf8.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <thread>

extern char** environ;

namespace tonvel {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string systemMessage(int error) { return std::system_category().message(error); }

// One argument by the quoting rules, starting at `i` (not at a blank).
std::string readArgument(std::string_view s, size_t& i) {
  std::string arg;
  bool quoted = false;
  while (i < s.size()) {
    char c = s[i];
    if (!quoted && isBlank(c)) break;
    // Backslashes are literal unless a quote follows: 2n of them give n backslashes and the quote
    // toggles quoting, 2n+1 give n and a literal quote, so a\\\"b reads as a\"b.
    if (c == '\\') {
      size_t n = 0;
      while (i < s.size() && s[i] == '\\') ++n, ++i;
      if (i < s.size() && s[i] == '"') {
        arg.append(n / 2, '\\');
        if (n % 2 == 1) {
          arg += '"';
          ++i;
        }
      } else {
        arg.append(n, '\\');
      }
    } else if (c == '"') {
      // Inside quotes a doubled quote is one literal quote and quoting continues.
      if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
        arg += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
    } else {
      arg += c;
      ++i;
    }
  }
  return arg;
}

void skipBlanks(std::string_view s, size_t& i) {
  while (i < s.size() && isBlank(s[i])) ++i;
}

void readArguments(std::string_view s, size_t i, std::vector<std::string>& out) {
  for (;;) {
    skipBlanks(s, i);
    if (i >= s.size()) break;
    out.push_back(readArgument(s, i));
  }
}

void reapInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      int status;
      // Retries after signal interruptions; the wait removes the exited child from the process
      // table.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child stays a zombie until this process ends.
  }
}

// The descriptor a program started from an open file is found under in
// the child ("/proc/self/fd/3"); a script's interpreter reads it there too.
constexpr int ChildProgramFd = 3;

class SpawnAttributes {
public:
  // With programFd >= 0 that file stays open in the child as ChildProgramFd.
  explicit SpawnAttributes(int programFd = -1) {
    posix_spawn_file_actions_init(&actions_);
    // The child keeps only descriptors 0 to 2, plus 3 when the program file is mapped onto it.
    int firstClosed = 3;
    if (programFd >= 0) {
      posix_spawn_file_actions_adddup2(&actions_, programFd, ChildProgramFd);
      firstClosed = ChildProgramFd + 1;
    }
    // Open files of this process stay here (fds 0-2 excepted).
    posix_spawn_file_actions_addclosefrom_np(&actions_, firstClosed);
  }
  ~SpawnAttributes() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
  posix_spawn_file_actions_t actions_;
};

} // namespace

std::string ExpandEnvironmentText(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t open = text.find('%', i);
    if (open == std::string_view::npos) break;
    size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    std::string name(text.substr(open + 1, close - open - 1));
    // An empty name (%%) or an unset variable leaves the text with both percent signs as it was,
    // and scanning resumes after the closing one; "%HOME%/x" with HOME=/h gives "/h/x".
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    if (value)
      out += value;
    else
      out.append(text.substr(open, close - open + 1));
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  skipBlanks(s, i);
  if (i >= s.size()) return out;
  // The program: quoted up to the next quote, backslashes literal.
  std::string program;
  bool quoted = false;
  // Here a backslash is an ordinary character and quotes only toggle: "/opt/my app/run" -v yields
  // the program /opt/my app/run and the argument -v.
  while (i < s.size() && (quoted || !isBlank(s[i]))) {
    if (s[i] == '"')
      quoted = !quoted;
    else
      program += s[i];
    ++i;
  }
  out.push_back(std::move(program));
  readArguments(s, i, out);
  return out;
}

std::vector<std::string> SplitArguments(std::string_view arguments) {
  std::vector<std::string> out;
  readArguments(arguments, 0, out);
  return out;
}

namespace {

bool spawn(int programFd, const std::vector<std::string>& argv, bool wait, std::string& errorText) {
  errorText.clear();
  // An empty argv or program name is reported with the ENOENT text, as for a missing file.
  if (argv.empty() || argv[0].empty()) {
    errorText = systemMessage(ENOENT);
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // dup2 onto itself would keep close-on-exec, so the file gets another number first.
  int source = -1;
  // F_DUPFD_CLOEXEC picks the lowest free number from 4 up, and its close-on-exec flag keeps this
  // copy out of every other child; the child's dup2 onto 3 gives a descriptor without the flag.
  if (programFd >= 0 && (source = ::fcntl(programFd, F_DUPFD_CLOEXEC, ChildProgramFd + 1)) < 0) {
    errorText = systemMessage(errno);
    return false;
  }
  struct CloseSource {
    int fd;
    ~CloseSource() {
      if (fd >= 0) ::close(fd);
    }
  } closeSource{source};
  SpawnAttributes attributes(source);
  const std::string fromFd = "/proc/self/fd/" + std::to_string(ChildProgramFd);
  pid_t pid = 0;
  // PATH is searched only for a bare name with no open file; with a descriptor the child executes
  // /proc/self/fd/3 while argv[0] stays the caller's text.
  bool searchPath = programFd < 0 && argv[0].find('/') == std::string::npos;
  const char* program = programFd >= 0 ? fromFd.c_str() : args[0];
  int rc = searchPath ? posix_spawnp(&pid, program, attributes.actions(), nullptr, args.data(), environ)
                      : posix_spawn(&pid, program, attributes.actions(), nullptr, args.data(), environ);
  // posix_spawn returns the error number rather than setting errno.
  if (rc != 0) {
    errorText = systemMessage(rc);
    return false;
  }
  // The exit status is not examined: true means only that the child was started.
  if (wait) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  } else {
    reapInBackground(pid);
  }
  return true;
}

} // namespace

bool StartProcess(const std::vector<std::string>& argv, bool wait, std::string& errorText) {
  return spawn(-1, argv, wait, errorText);
}

bool RunProcess(std::string_view commandLine, int showWindow, std::string& errorText, bool wait) {
  (void)showWindow;
  std::string expanded = ExpandEnvironmentText(commandLine);
  // The limit applies to the expanded text, so a short line whose variables expand past it fails
  // with the E2BIG text.
  if (Utf8Length(expanded) >= CommandLineLimit) {
    errorText = systemMessage(E2BIG);
    return false;
  }
  return StartProcess(SplitCommandLine(expanded), wait, errorText);
}

void RunLauncher(std::string_view updateFile, std::string_view password, std::string_view params, int programFd) {
  std::vector<std::string> argv;
  // Paths are taken as they are, never as texts to expand.
  argv.emplace_back(updateFile);
  argv.push_back(ExpandEnvironmentText("/PASSWORD=" + std::string(password)));
  argv.push_back("/DIR=" + Paths().AppDir);
  std::string expandedParams = ExpandEnvironmentText(params);
  // The length of the line as the three quoted pieces and the parameters.
  size_t length = Utf8Length(expandedParams) + 9;
  for (const std::string& a : argv) length += Utf8Length(a);
  std::string error;
  if (length >= CommandLineLimit) {
    error = systemMessage(E2BIG);
  } else {
    for (std::string& a : SplitArguments(expandedParams)) argv.push_back(std::move(a));
    // The child is not waited for; on success the reaper thread collects it after the function has
    // returned.
    if (spawn(programFd, argv, false, error)) return;
  }
  // A length overrun and a failed spawn both end here as TonvelError carrying the system error
  // text.
  throw TonvelError(error);
}

} // namespace tonvel
