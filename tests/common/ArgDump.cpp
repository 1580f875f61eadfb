// Test helper: writes its arguments (argv[1] onwards), each followed by a
// NUL byte, to the file named by TONVEL_ARGDUMP_OUT, and reports whether
// it inherited any descriptor above 2.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* out = std::getenv("TONVEL_ARGDUMP_OUT");
  if (!out) return 2;
  std::string data;
  for (int i = 1; i < argc; ++i) {
    data += argv[i];
    data += '\0';
  }
  int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 3;
  bool inherited = false;
  for (int other = 3; other < 64; ++other)
    if (other != fd && fcntl(other, F_GETFD) >= 0) inherited = true;
  if (inherited) data += "<inherited descriptor>";
  bool ok = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  close(fd);
  return ok ? 0 : 4;
}
