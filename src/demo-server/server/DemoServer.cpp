/*
 * Runs the ordering (B2B) and document services as two HTTP or HTTPS servers on the loopback
 * address, sharing one DemoServiceState. The constructor prepares the owner-only data folder, a
 * certificate authority unless plain HTTP is set and the order store, binds both ports and
 * registers the routes; start() runs each listen loop on its own thread, and stop() wakes delayed
 * requests and joins both. Every request first passes the scenario's switches (a dropped
 * connection, a delay); a POST then gets a fresh handler and dispatcher, and finish() turns the
 * answer into the response and one log line.
 */
#include "demo-server/server/DemoServer.h"

#include "demo-server/server/B2BHandler.h"
#include "demo-server/server/DemoServiceState.h"
#include "demo-server/server/DocHandler.h"
#include "demo-server/server/DocumentPrinter.h"
#include "demo-server/server/PngWriter.h"
#include "remote/codec/WireFormat.h"
#include "remote/contracts/ServiceDispatcher.h"
#include "remote/tls/CertificateAuthority.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <charconv>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <span>
#include <thread>

namespace tonvel {

namespace {

// Both services listen only on loopback, and baseUrl builds their addresses with the same host.
constexpr const char* Host = "127.0.0.1";
// Each keep-alive connection holds a worker while it is open.
constexpr std::size_t WorkerThreads = 32;
// Largest request body and largest inflated message accepted, both checked
// before anything is decoded: an order of ten thousand lines takes about
// 3 MB.
constexpr std::size_t MaxRequestBytes = std::size_t{16} << 20;

// Millisecond timestamp that starts each log line.
std::string formatTime() { return DateTime::now().format("yyyy-mm-dd hh:nn:ss.zzz"); }

// Closes, without an answer, the accepted connection from remotePort to
// localPort. The HTTP library does not hand its socket to a handler, so the
// socket is found among the process's descriptors by its two ports.
void closeConnection(int remotePort, int localPort) {
  // Errors of the directory walk go into ec, so a failing scan simply finds no match and returns.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    const std::string name = entry.path().filename().string();
    // Entry names are descriptor numbers; any other name is skipped.
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    sockaddr_in peer{};
    sockaddr_in self{};
    socklen_t len = sizeof peer;
    // getpeername fails on descriptors that are not connected sockets, which skips plain files and
    // the listening sockets; only IPv4 peers are compared, as the servers bind 127.0.0.1.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET) continue;
    len = sizeof self;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0) continue;
    // shutdown, not close: the descriptor number stays open and owned by the library, so it cannot
    // be reused for another file while the library still holds it, and both directions end so no
    // response reaches the client.
    if (ntohs(peer.sin_port) == remotePort && ntohs(self.sin_port) == localPort) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

bool isExceptionMessage(const Bytes& message) {
  // A message too short to hold the type byte counts as an ordinary answer; a type byte of 1
  // counts as an exception.
  return message.size() > WireFormat::TypeOffset && message[WireFormat::TypeOffset] == 1;
}

std::optional<std::int32_t> productNumber(const std::string& text) {
  std::int32_t v = 0;
  // from_chars reads a leading number: text not starting with one, or a value beyond int32, gives
  // nullopt, and trailing text is ignored. The route patterns allow at most nine digits, which
  // always fit.
  if (std::from_chars(text.data(), text.data() + text.size(), v).ec != std::errc()) return std::nullopt;
  return v;
}

} // namespace

// Route handlers capture a reference to this object; it lives on the heap for the server's whole
// life, so that reference stays valid.
struct DemoServer::Impl {
  DemoServerSettings settings;
  LogSink log;
  std::mutex logMutex;
  std::filesystem::path caFile;
  std::unique_ptr<DemoServiceState> state;
  std::unique_ptr<httplib::Server> b2b;
  std::unique_ptr<httplib::Server> doc;
  int b2bPort = 0;
  int docPort = 0;
  std::thread b2bThread;
  std::thread docThread;

  std::mutex stopMutex;
  std::condition_variable stopSignal;
  // Set only by stop(); the delay wait in the pre-routing handler ends as soon as it is true.
  bool stopping = false;

  // What a client sends (a user name, a path) may hold line breaks or
  // terminal escapes; in the log they would forge entries, so every control
  // character becomes '?'.
  void write(std::string line) {
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    // The lock keeps lines from concurrent workers whole, one sink call each.
    std::lock_guard lock(logMutex);
    log(formatTime() + " " + line);
  }

  std::string scheme() const { return settings.plainHttp ? "http" : "https"; }
  std::string baseUrl(int port) const { return scheme() + "://" + Host + ":" + std::to_string(port); }

  std::unique_ptr<httplib::Server> makeServer(const CertificateAuthority* ca) {
    std::unique_ptr<httplib::Server> s;
    // With a CA the server loads the issued certificate and key; is_valid reports a failure to
    // load them.
    if (ca) s = std::make_unique<httplib::SSLServer>(ca->serverCertFile().c_str(), ca->serverKeyFile().c_str());
    else s = std::make_unique<httplib::Server>();
    if (!s->is_valid()) throw DemoServerError("the HTTPS server cannot load its certificate");
    // The library takes ownership of the queue it is handed.
    s->new_task_queue = [] { return new httplib::ThreadPool(WorkerThreads); };
    // Idle keep-alive connections close after one second, which releases their worker.
    s->set_keep_alive_timeout(1);
    s->set_payload_max_length(MaxRequestBytes);
    s->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      // Both servers install this handler over the same state, so a planned drop falls on the next
      // request to either service. Handled skips routing, and nothing is sent because the socket
      // is already shut.
      if (state->takeDroppedConnection()) {
        write("DROP " + req.method + " " + req.path + " (connection closed without an answer)");
        closeConnection(req.remote_port, req.local_port);
        return httplib::Server::HandlerResponse::Handled;
      }
      const std::int32_t delay = state->scenario().delayMs;
      // The delay waits on stopSignal instead of sleeping, so stop() cuts it short; with delayMs
      // 2000 a request is held two seconds before its route runs.
      if (delay > 0) {
        std::unique_lock lock(stopMutex);
        stopSignal.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopping; });
      }
      return httplib::Server::HandlerResponse::Unhandled;
    });
    s->set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
      // Logs the method, path and status of a response the library finishes with an error, such as
      // a body over MaxRequestBytes.
      write(req.method + " " + req.path + " result=" + std::to_string(res.status));
    });
    return s;
  }

  int bind(httplib::Server& s, int port, const char* what) {
    // Port 0 takes any free port and returns the one chosen; any other port is used as given and
    // fails if taken.
    if (port == 0) {
      const int p = s.bind_to_any_port(Host);
      if (p <= 0) throw DemoServerError(std::string("cannot open a port for the ") + what);
      return p;
    }
    if (!s.bind_to_port(Host, port))
      throw DemoServerError(std::string("cannot listen on ") + Host + ":" + std::to_string(port) + " for the " + what +
                            " (port in use?)");
    return port;
  }

  static MessageLimits limits() {
    MessageLimits l;
    // The inflated size gets the same cap as the body, so a small compressed message cannot expand
    // past 16 MiB.
    l.maxInflatedSize = MaxRequestBytes;
    return l;
  }

  void serveB2B(const httplib::Request& req, httplib::Response& res) {
    RequestIdentity identity{req.get_header_value("Username"), req.get_header_value("Password"),
                             req.get_header_value("UpdateMode") == "1"};
    RequestRecord record;
    // Handler and dispatcher are built per request, so no decoded state carries over between
    // requests; the handler writes into record what the log line needs.
    B2BHandler handler(*state, identity, record);
    ServiceDispatcher dispatcher;
    dispatcher.setMessageLimits(limits());
    addB2BService(dispatcher, handler);
    const Bytes answer = dispatcher.dispatch(
        std::span(reinterpret_cast<const std::uint8_t*>(req.body.data()), req.body.size()));
    // takeLostAnswer is reached only for a non-exception answer of a succeeded request, so a
    // failed call never uses up a planned loss. The work is done, the client gets no answer and
    // can exercise its retry.
    if (!isExceptionMessage(answer) && record.succeeded && state->takeLostAnswer(record.method)) {
      // Done, and the client never hears of it.
      write("LOST B2B " + record.method + " user=" + record.user + " (carried out, connection closed without the answer)");
      closeConnection(req.remote_port, req.local_port);
      return;
    }
    finish(res, answer, record, identity.username, "B2B");
  }

  void serveDoc(const httplib::Request& req, httplib::Response& res) {
    RequestRecord record;
    // The handler gets the base address for picture and sheet links set in the constructor;
    // requests carry no credentials, so the log shows user "-".
    DocHandler handler(*state, state->documentFileBaseUrl(), record);
    ServiceDispatcher dispatcher;
    dispatcher.setMessageLimits(limits());
    addDocService(dispatcher, handler);
    const Bytes answer = dispatcher.dispatch(
        std::span(reinterpret_cast<const std::uint8_t*>(req.body.data()), req.body.size()));
    finish(res, answer, record, {}, "DOC");
  }

  void finish(httplib::Response& res, const Bytes& answer, RequestRecord& record, const std::string& user,
              const char* service) {
    const bool exception = isExceptionMessage(answer);
    // Placeholders keep the log line in one shape when the body could not be decoded far enough to
    // name the method or user.
    if (record.method.empty()) record.method = "?";
    if (record.user.empty()) record.user = user.empty() ? "-" : user;
    if (exception && record.result.empty()) record.result = "exception";
    // A server fault travels as an exception message with an error status.
    res.status = exception ? 500 : 200;
    res.set_content(std::string(answer.begin(), answer.end()), "application/octet-stream");
    write(std::string(service) + " " + record.method + " user=" + record.user + " result=" + record.result);
  }

  void serveFile(httplib::Response& res, const std::string& path, std::vector<std::uint8_t> body, const char* type) {
    res.status = 200;
    res.set_content(std::string(body.begin(), body.end()), type);
    write("GET " + path + " result=200");
  }

  void notFound(httplib::Response& res, const std::string& path) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    write("GET " + path + " result=404");
  }
};

DemoServer::DemoServer(DemoServerSettings settings, DemoServiceData data, LogSink log) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.settings = std::move(settings);
  // A null sink falls back to standard error.
  m.log = log ? std::move(log) : LogSink([](std::string_view line) { std::cerr << line << std::endl; });
  std::error_code ec;
  // Failures come back through ec and are turned into DemoServerError, as every setup failure here
  // is.
  std::filesystem::create_directories(m.settings.dataFolder, ec);
  if (ec) throw DemoServerError("cannot create the data folder " + m.settings.dataFolder.string() + ": " + ec.message());
  // It holds the CA's private key and the customers' orders.
  std::filesystem::permissions(m.settings.dataFolder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, ec);
  if (ec) throw DemoServerError("cannot protect the data folder " + m.settings.dataFolder.string() + ": " + ec.message());

  std::unique_ptr<CertificateAuthority> ca;
  if (!m.settings.plainHttp) {
    try {
      // The CA lives under dataFolder/tls, and one CA serves both servers.
      ca = std::make_unique<CertificateAuthority>(m.settings.dataFolder / "tls");
    } catch (const std::exception& e) {
      throw DemoServerError(std::string("certificates: ") + e.what());
    }
    m.caFile = ca->caFile();
  }
  try {
    // The state takes ownership of the data and of the order store kept in orders.sqlite inside
    // the data folder.
    m.state = std::make_unique<DemoServiceState>(std::move(data),
                                                 std::make_unique<OrderStore>(m.settings.dataFolder / "orders.sqlite"));
  } catch (const OrderStoreError& e) {
    throw DemoServerError(e.what());
  }
  m.state->setScenario(m.settings.scenario);

  m.b2b = m.makeServer(ca.get());
  m.doc = m.makeServer(ca.get());
  // Both ports are bound before any route is added or thread started, so with port 0 the chosen
  // numbers are known here and the document addresses handed to the state are final.
  m.b2bPort = m.bind(*m.b2b, m.settings.b2bPort, "ordering service");
  m.docPort = m.bind(*m.doc, m.settings.docPort, "document service");
  m.state->setDocumentAddresses(docUrl(), m.baseUrl(m.docPort));

  m.b2b->Post(B2BPath, [&m](const httplib::Request& req, httplib::Response& res) { m.serveB2B(req, res); });
  m.doc->Post(DocPath, [&m](const httplib::Request& req, httplib::Response& res) { m.serveDoc(req, res); });
  // Pictures are drawn on demand: /pictures/12-2.png?size=64 gives picture 2 of product 12 as a
  // 64-pixel square, if the index and size lie within the DocHandler bounds and product 12 exists;
  // anything else is 404.
  m.doc->Get(R"(/pictures/(\d{1,9})-(\d{1,2})\.png)", [&m](const httplib::Request& req, httplib::Response& res) {
    const auto id = productNumber(req.matches[1]);
    const auto index = productNumber(req.matches[2]);
    if (!id || !index || *index < 1 || *index > DocHandler::PicturesPerProduct || !m.state->product(*id))
      return m.notFound(res, req.path);
    std::int32_t size = DocHandler::DefaultPictureSize;
    if (req.has_param("size")) {
      const auto asked = productNumber(req.get_param_value("size"));
      if (!asked || *asked < DocHandler::MinPictureSize || *asked > DocHandler::MaxPictureSize)
        return m.notFound(res, req.path);
      size = *asked;
    }
    const auto side = static_cast<std::uint32_t>(size);
    m.serveFile(res, req.path, EncodePng(ProductSwatch(*id, *index, side, side)), "image/png");
  });
  // Makes one handler per sheet kind; the two PDF routes differ only in the title passed to the
  // printer.
  auto sheet = [&m](const char* kind) {
    return [&m, kind](const httplib::Request& req, httplib::Response& res) {
      const auto id = productNumber(req.matches[1]);
      const ServiceProduct* p = id ? m.state->product(*id) : nullptr;
      if (!p) return m.notFound(res, req.path);
      m.serveFile(res, req.path, PrintProductSheet(*p, kind), "application/pdf");
    };
  };
  m.doc->Get(R"(/sheets/(\d{1,9})\.pdf)", sheet("Technický list"));
  m.doc->Get(R"(/safety/(\d{1,9})\.pdf)", sheet("Bezpečnostní list"));
}

DemoServer::~DemoServer() { stop(); }

void DemoServer::start() {
  Impl& m = *impl_;
  // A second start() while the threads run does nothing.
  if (m.b2bThread.joinable()) return;
  // listen_after_bind uses the sockets bound in the constructor.
  m.b2bThread = std::thread([&m] { m.b2b->listen_after_bind(); });
  m.docThread = std::thread([&m] { m.doc->listen_after_bind(); });
  // stop() can end only a loop that runs, so wait until both do.
  for (int i = 0; i < 5000 && !(m.b2b->is_running() && m.doc->is_running()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// stopping is set under the lock before notify_all, so a delay that checks its predicate
// afterwards sees it; then both servers stop and their threads are joined. Before start() there is
// nothing to join.
void DemoServer::stop() {
  Impl& m = *impl_;
  {
    std::lock_guard lock(m.stopMutex);
    m.stopping = true;
  }
  m.stopSignal.notify_all();
  if (m.b2b) m.b2b->stop();
  if (m.doc) m.doc->stop();
  if (m.b2bThread.joinable()) m.b2bThread.join();
  if (m.docThread.joinable()) m.docThread.join();
}

int DemoServer::b2bPort() const { return impl_->b2bPort; }
int DemoServer::docPort() const { return impl_->docPort; }
std::string DemoServer::b2bUrl() const { return impl_->baseUrl(impl_->b2bPort) + B2BPath; }
std::string DemoServer::docUrl() const { return impl_->baseUrl(impl_->docPort) + DocPath; }
std::filesystem::path DemoServer::caFile() const { return impl_->caFile; }
void DemoServer::setScenario(const ScenarioSwitches& scenario) { impl_->state->setScenario(scenario); }
DemoServiceState& DemoServer::state() { return *impl_->state; }

} // namespace tonvel
