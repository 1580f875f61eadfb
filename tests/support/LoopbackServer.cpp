/*
 * Runs a test HTTP or HTTPS server on a loopback port in a background thread. Each request is
 * copied into a RecordedRequest, stored under a mutex and passed to the test's handler, whose
 * answer is sent back; a handler exception becomes a 500 answer. The constructor binds, starts the
 * listening thread and waits briefly for it to run. stop() wakes any handler blocked in
 * waitForStop(), then stops the server and joins the thread.
 */
#include "support/LoopbackServer.h"

#include <httplib.h>

#include <stdexcept>

namespace tonvel::testing {

// Lengths are compared first, so std::equal never reads past name; each character is cast to
// unsigned char before tolower, as tolower requires.
std::optional<std::string> RecordedRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                               std::tolower(static_cast<unsigned char>(b)); }))
      return value;
  }
  return std::nullopt;
}

struct LoopbackServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  LoopbackHandler handler;

  mutable std::mutex mutex;
  mutable std::condition_variable stopping;
  bool stopRequested = false;
  std::vector<RecordedRequest> requests;

  // The request is recorded before the handler runs, so requests() includes it even when the
  // handler throws or blocks.
  void serve(const httplib::Request& in, httplib::Response& out) {
    RecordedRequest request;
    request.method = in.method;
    request.path = in.path;
    request.body = in.body;
    for (const auto& [key, value] : in.headers) request.headers.emplace_back(key, value);
    {
      std::lock_guard lock(mutex);
      requests.push_back(request);
    }
    try {
      LoopbackResponse answer = handler(request);
      out.status = answer.status;
      for (const auto& [key, value] : answer.headers) out.set_header(key, value);
      out.set_content(answer.body, answer.contentType.c_str());
    } catch (const std::exception& e) {
      out.status = 500;
      out.set_content(std::string("test handler failed: ") + e.what(), "text/plain");
    }
  }
};

LoopbackServer::LoopbackServer(LoopbackHandler handler, std::optional<Tls> tls)
    : impl_(std::make_unique<Impl>()), https_(tls.has_value()) {
  impl_->handler = std::move(handler);
  if (tls)
    impl_->server = std::make_unique<httplib::SSLServer>(tls->certFile.c_str(), tls->keyFile.c_str());
  else
    impl_->server = std::make_unique<httplib::Server>();
  if (!impl_->server->is_valid()) throw std::runtime_error("loopback server: cannot load its certificate");

  // One request per connection: an idle kept-alive connection would hold
  // stop() for the server's keep-alive time-out.
  impl_->server->set_keep_alive_max_count(1);

  // The raw Impl pointer stays valid for the server thread, because the destructor's stop() joins
  // that thread before impl_ is destroyed.
  const auto serve = [impl = impl_.get()](const httplib::Request& in, httplib::Response& out) { impl->serve(in, out); };
  impl_->server->Get(".*", serve);
  impl_->server->Post(".*", serve);
  impl_->server->Put(".*", serve);
  impl_->server->Delete(".*", serve);

  port_ = impl_->server->bind_to_any_port("127.0.0.1");
  // A non-positive port means no free port could be bound.
  if (port_ <= 0) throw std::runtime_error("loopback server: cannot bind 127.0.0.1");
  impl_->thread = std::thread([server = impl_->server.get()] { server->listen_after_bind(); });
  // Waits up to about one second, 500 times 2 ms, for the thread to start listening, and returns
  // anyway if it has not.
  for (int i = 0; i < 500 && !impl_->server->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LoopbackServer::~LoopbackServer() { stop(); }

std::string LoopbackServer::url(const std::string& path) const {
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

void LoopbackServer::stop() {
  {
    std::lock_guard lock(impl_->mutex);
    // The flag is set under the mutex before notifying, so a waitForStop() checking its predicate
    // cannot miss the wakeup.
    impl_->stopRequested = true;
  }
  impl_->stopping.notify_all();
  // After the first stop() the thread is no longer joinable, so a second call, such as the
  // destructor's, only sets the flag again.
  if (impl_->thread.joinable()) {
    impl_->server->stop();
    impl_->thread.join();
  }
}

bool LoopbackServer::waitForStop(std::chrono::milliseconds limit) const {
  std::unique_lock lock(impl_->mutex);
  return impl_->stopping.wait_for(lock, limit, [this] { return impl_->stopRequested; });
}

} // namespace tonvel::testing
