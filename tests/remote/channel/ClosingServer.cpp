/*
 * A loopback HTTP server that answers the first complete request and drops the connection on the
 * next one. The constructor binds to port 0 so the kernel picks a free port, and reads that port
 * back. It then runs serve on its own thread. Every wait polls with a 50 ms timeout, so both serve
 * and readRequest see stop_ within one poll. The destructor therefore sets stop_, joins the thread
 * and only then closes the listener.
 */
#include "ClosingServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace tonvel::testing {

namespace {

// Waits up to 50 ms for fd to become readable.
bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 50) > 0;
}

} // namespace

ClosingServer::ClosingServer(std::string firstAnswer) : firstAnswer_(std::move(firstAnswer)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // Port 0 in addr makes bind take any free port; getsockname then writes the chosen port back
  // into addr.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error("closing server: cannot listen on 127.0.0.1");
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

ClosingServer::~ClosingServer() {
  stop_ = true;
  thread_.join();
  close(listener_);
}

bool ClosingServer::readRequest(int fd) {
  std::string in;
  size_t headerEnd = std::string::npos;
  size_t need = 0;
  char buf[4096];
  while (!stop_) {
    // A request is complete once the body follows the blank line in full. For example, headers
    // ending at offset 100 with Content-Length 3 need at least 107 bytes.
    if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + need) return true;
    if (!readable(fd)) continue;
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    in.append(buf, static_cast<size_t>(n));
    if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
      const size_t at = in.find("Content-Length:");
      // The header is matched with exactly this spelling, and only if it lies before the blank
      // line. The 15 skips past "Content-Length:", and strtoul skips the space before the number.
      if (at != std::string::npos && at < headerEnd) need = std::strtoul(in.c_str() + at + 15, nullptr, 10);
    }
  }
  return false;
}

void ClosingServer::serve() {
  while (!stop_) {
    if (!readable(listener_)) continue;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    while (readRequest(fd)) {
      // The count is raised before the check. The first full request makes it 1 and is answered;
      // the second makes it 2 and breaks out, so the connection closes without a reply.
      if (++requests_ > 1) break;  // a later request: close without an answer
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                 std::to_string(firstAnswer_.size()) + "\r\nConnection: keep-alive\r\n\r\n" +
                                 firstAnswer_;
      // MSG_NOSIGNAL makes a peer that already closed yield a send error instead of a SIGPIPE that
      // would end the test process.
      if (send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size())) break;
    }
    close(fd);
  }
}

} // namespace tonvel::testing
