/*
 * Carries out one HTTP request per perform() call with libcurl and turns every failure into a
 * TransportError. CurlTransfer owns one easy handle and one multi handle. perform() checks the
 * address, resets the easy handle and sets options, headers and an optional trust bundle; run()
 * then drives the multi loop in 100 ms polls so the cancel flag and the idle time-out are checked
 * between them. onWrite and onProgress share a TransferState on perform()'s stack that records the
 * body, the size limit, the last time bytes moved and why the transfer stopped; throwFor reads it
 * to choose the error. checkUrl parses addresses as libcurl will and also serves callers outside
 * this class.
 */
#include "remote/channel/Internal/CurlTransfer.h"

#include "remote/channel/TransportError.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace tonvel::Internal {

namespace {

void initCurlOnce() {
  // If curl_global_init fails, the lambda throws, which leaves the once_flag unset, so the next
  // call tries again.
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
      throw TransportError(TransportError::Kind::Other, "The HTTP library could not be initialised");
  });
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  // Compares byte by byte after tolower; different lengths are unequal at once.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

void append(Slist& list, const std::string& line) {
  // On failure curl_slist_append returns null and leaves the list as it was, still owned by list.
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (!grown) throw std::bad_alloc();
  (void)list.release();
  list.reset(grown);
}

bool hasLineBreakOrNul(const std::string& text) {
  // The length 3 keeps the NUL in the set; built from the literal alone the string would end
  // before it.
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Header lines as libcurl wants them: "Name;" sends an empty header, which
// "Name:" would remove instead.
Slist buildHeaders(const CurlRequest& request) {
  Slist list;
  for (const HttpHeader& header : request.headers) {
    // A colon in the name would shift the split between name and value, and CR, LF or NUL would
    // start another header line.
    if (header.name.empty() || hasLineBreakOrNul(header.name) ||
        header.name.find(':') != std::string::npos)
      throw TransportError(TransportError::Kind::Other,
                           "The request header name \"" + header.name + "\" is not valid");
    // The value is not quoted: it may be a password.
    if (hasLineBreakOrNul(header.value))
      throw TransportError(TransportError::Kind::Other,
                           "The request header \"" + header.name + "\" contains a line break and cannot be sent");
    // E.g. name X-Token with an empty value becomes "X-Token;", and with value a becomes "X-Token:
    // a".
    append(list, header.value.empty() ? header.name + ";" : header.name + ": " + header.value);
  }
  if (request.post) {
    append(list, "Content-Type: " + request.contentType);
    // The whole message goes at once; waiting for "100 Continue" only costs a round trip.
    append(list, "Expect:");
  }
  return list;
}

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The system's authorities plus the extra CA file, handed to libcurl in
// memory so that both are trusted at once.
std::string trustBundle(CURL* curl, const std::filesystem::path& extraCaFile) {
  std::error_code ec;
  // Checked before reading, so a missing path gets its own message instead of the no-certificate
  // one.
  if (!std::filesystem::is_regular_file(extraCaFile, ec))
    throw TransportError(TransportError::Kind::Tls,
                         "The CA file \"" + extraCaFile.string() + "\" does not exist");
  std::string extra = readWholeFile(extraCaFile);
  if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
    throw TransportError(TransportError::Kind::Tls,
                         "The CA file \"" + extraCaFile.string() + "\" holds no PEM certificate");
  std::string bundle;
  char* systemFile = nullptr;
  // CURLINFO_CAINFO gives the default CA file libcurl was built with; when there is none, the
  // bundle holds only the extra file.
  if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &systemFile) == CURLE_OK && systemFile)
    bundle = readWholeFile(systemFile);
  // The newline keeps the extra file's first line apart from a system file that does not end in
  // one.
  bundle += '\n';
  bundle += extra;
  return bundle;
}

// Shared by onWrite, onProgress, run and throwFor for one perform() call; the handle is reset
// before this state goes out of scope.
struct TransferState {
  Bytes* body = nullptr;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  // Points at the request's callback, which may be empty.
  const ProgressCallback* progress = nullptr;
  std::chrono::milliseconds timeout{0};
  // When bytes last moved in either direction; the idle time-out counts from here.
  std::chrono::steady_clock::time_point lastActivity;
  curl_off_t lastDown = 0;
  curl_off_t lastUp = 0;
  bool idleTimeout = false;
  bool cancelled = false;
  // An exception from a callback is kept here and rethrown by throwFor, rather than unwinding
  // through libcurl's C frames.
  std::exception_ptr callbackError;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<TransferState*>(user);
  const size_t n = size * count;
  // Refusing the whole chunk makes libcurl stop with CURLE_WRITE_ERROR; e.g. with maxBytes
  // 4,194,304, a body of 4,190,000 and a chunk of 16,384 make 4,206,384 and are refused.
  if (state->maxBytes != 0 && state->body->size() + n > state->maxBytes) {
    state->tooLarge = true;
    return 0;
  }
  try {
    state->body->insert(state->body->end(), reinterpret_cast<const std::uint8_t*>(data),
                        reinterpret_cast<const std::uint8_t*>(data) + n);
  } catch (...) {
    state->callbackError = std::current_exception();
    // Returning 0 stops the transfer here too; throwFor then rethrows the kept exception.
    return 0;
  }
  return n;
}

// Notes when bytes move (the time-out counts from the last one, the way a
// socket receive time-out does, so a slow but steady download of a large
// database is not cut off) and passes the counts on.
int onProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow) {
  auto* state = static_cast<TransferState*>(user);
  // Calls in which no count changed leave lastActivity alone, so they cannot put off the time-out.
  if (downNow == state->lastDown && upNow == state->lastUp) return 0;
  state->lastActivity = std::chrono::steady_clock::now();
  try {
    if (*state->progress) {
      if (upNow != state->lastUp)
        (*state->progress)(ProgressType::InProgress, ProgressDirection::Sending, upNow, upTotal);
      if (downNow != state->lastDown)
        (*state->progress)(ProgressType::InProgress, ProgressDirection::Receiving, downNow, downTotal);
    }
  } catch (...) {
    state->callbackError = std::current_exception();
    // A non-zero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK.
    return 1;
  }
  // The counts advance only after the callbacks ran without throwing.
  state->lastDown = downNow;
  state->lastUp = upNow;
  return 0;
}

TransportError::Kind kindOf(CURLcode code) {
  // Codes not listed, CURLE_WRITE_ERROR and CURLE_ABORTED_BY_CALLBACK among them, become Other
  // unless throwFor has already chosen from the state.
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return TransportError::Kind::InvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return TransportError::Kind::Connect;
    case CURLE_OPERATION_TIMEDOUT:
      return TransportError::Kind::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return TransportError::Kind::Tls;
    default:
      return TransportError::Kind::Other;
  }
}

// `sent`: bytes of the request had gone out (a connection or handshake that
// failed never sends any).
[[noreturn]] void throwFor(CURLcode code, const char* errorText, const CurlRequest& request,
                           const TransferState& state, bool sent) {
  // The order matters. A callback's exception comes first, then the cancel and idle time-out that
  // run() flagged, then the size limit, and only then the libcurl code; otherwise a cancelled
  // transfer's CURLE_ABORTED_BY_CALLBACK would surface as Other.
  if (state.callbackError) std::rethrow_exception(state.callbackError);
  // The error buffer holds libcurl's specific message; when it is empty, the generic text for the
  // code is used.
  const std::string detail = (errorText && *errorText) ? errorText : curl_easy_strerror(code);
  const std::string& url = request.url;
  if (state.cancelled)
    throw TransportError(TransportError::Kind::Cancelled, "The request to " + url + " was cancelled", 0, sent);
  if (state.idleTimeout)
    throw TransportError(TransportError::Kind::Timeout,
                         "No answer from " + url + " within " + std::to_string(request.timeout.count()) + " ms", 0, sent);
  if (code == CURLE_WRITE_ERROR && state.tooLarge)
    throw TransportError(TransportError::Kind::TooLarge,
                         "The answer from " + url + " is larger than " + std::to_string(request.maxBytes) + " bytes", 0, sent);
  // InvalidUrl, Connect and Tls pass no sent flag; the other kinds pass it on.
  switch (const auto kind = kindOf(code)) {
    case TransportError::Kind::InvalidUrl:
      throw TransportError(kind, "The address " + url + " cannot be used: " + detail);
    case TransportError::Kind::Connect:
      throw TransportError(kind, "Cannot connect to " + url + ": " + detail);
    case TransportError::Kind::Timeout:
      throw TransportError(kind, "No answer from " + url + " within " + std::to_string(request.timeout.count()) +
                                     " ms: " + detail, 0, sent);
    case TransportError::Kind::Tls:
      throw TransportError(kind, "The secure connection to " + url + " failed: " + detail);
    default:
      throw TransportError(TransportError::Kind::Other, "The request to " + url + " failed: " + detail, 0, sent);
  }
}

template <typename T>
void set(CURL* curl, CURLoption option, T value) {
  // Any option libcurl refuses becomes TransportError(Other).
  if (curl_easy_setopt(curl, option, value) != CURLE_OK)
    throw TransportError(TransportError::Kind::Other, "The HTTP library rejected a setting");
}

} // namespace

// The multi handle keeps the connection cache between requests and lets the
// transfer loop look at the clock and the cancel flag every 100 ms.
struct CurlTransfer::Handle {
  CURL* curl = nullptr;
  CURLM* multi = nullptr;
  // Frees whichever of the two handles was created; either may be null after a failed init.
  ~Handle() {
    if (multi) curl_multi_cleanup(multi);
    if (curl) curl_easy_cleanup(curl);
  }
};

// handle_ is built first, so if init fails and the constructor throws, destroying the member frees
// what was created.
CurlTransfer::CurlTransfer() : handle_(std::make_unique<Handle>()) {
  initCurlOnce();
  handle_->curl = curl_easy_init();
  handle_->multi = curl_multi_init();
  if (!handle_->curl || !handle_->multi) throw TransportError(TransportError::Kind::Other, "The HTTP library could not create a handle");
}

CurlTransfer::~CurlTransfer() = default;

namespace {

// Without a cancel pointer a request cannot be cancelled.
bool cancelRequested(const CurlRequest& request) { return request.cancel && request.cancel->load(); }

// Runs the transfer; stops it early when the caller cancels or nothing has
// moved for the time-out (the state then says which).
CURLcode run(CURLM* multi, CURL* curl, const CurlRequest& request, TransferState& state) {
  // The easy handle belongs to the multi handle only for this call; Detach takes it out on every
  // exit, throws included, so the next perform() can add it again.
  if (curl_multi_add_handle(multi, curl) != CURLM_OK)
    throw TransportError(TransportError::Kind::Other, "The HTTP library could not start the request");
  struct Detach {
    CURLM* multi;
    CURL* curl;
    ~Detach() { curl_multi_remove_handle(multi, curl); }
  } detach{multi, curl};

  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK)
      throw TransportError(TransportError::Kind::Other, "The HTTP library failed during the request to " + request.url);
    // running reaches 0 once libcurl has finished the transfer, well or not; the result is read
    // below.
    if (running == 0) break;
    if (cancelRequested(request)) {
      state.cancelled = true;
      return CURLE_ABORTED_BY_CALLBACK;
    }
    // lastActivity moves only when onProgress sees a count change, so a stalled transfer ends
    // after request.timeout even while connected; with 60,000 ms, a download that stops at 1 MB
    // ends 60 s later.
    if (std::chrono::steady_clock::now() - state.lastActivity > request.timeout) {
      state.idleTimeout = true;
      return CURLE_OPERATION_TIMEDOUT;
    }
    // Waits at most 100 ms for socket activity, which bounds how late a cancel or time-out is
    // noticed.
    curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left))
    if (message->msg == CURLMSG_DONE && message->easy_handle == curl) return message->data.result;
  return CURLE_OK;
}

} // namespace

ParsedUrl checkUrl(const std::string& url) {
  initCurlOnce();
  // The parsed URL is freed on every exit, including the throws from fail.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  if (!parsed) throw std::bad_alloc();
  const auto fail = [&](const std::string& why) {
    throw TransportError(TransportError::Kind::InvalidUrl, "The address \"" + url + "\" cannot be used: " + why);
  };
  if (url.empty()) fail("it is empty");
  // Blanks and line breaks are refused before libcurl sees the text.
  if (hasLineBreakOrNul(url) || url.find(' ') != std::string::npos) fail("it contains blanks or line breaks");
  if (CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK)
    fail(curl_url_strerror(rc));
  // The parts as libcurl itself will use them: "http:/host" and
  // "HTTP:///host" are http as much as "http://host" is.
  const auto part = [&](CURLUPart which) {
    char* text = nullptr;
    std::string value;
    // A part libcurl cannot give reads as empty; both parts are lowercased, so HTTPS and https
    // compare equal.
    if (curl_url_get(parsed.get(), which, &text, 0) == CURLUE_OK && text) value = text;
    curl_free(text);
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return value;
  };
  ParsedUrl result{part(CURLUPART_SCHEME), part(CURLUPART_HOST)};
  // Only http and https addresses with a host pass.
  if (result.scheme.empty()) fail("it has no scheme");
  if (result.scheme != "http" && result.scheme != "https") fail("only http and https are supported");
  if (result.host.empty()) fail("it has no host");
  return result;
}

CurlResponse CurlTransfer::perform(const CurlRequest& request) {
  // The address is checked before the handle is touched, so an unusable one fails without network
  // access.
  checkUrl(request.url);
  // A cancel already set stops the call here, before any connection.
  if (cancelRequested(request))
    throw TransportError(TransportError::Kind::Cancelled, "The request to " + request.url + " was cancelled");
  CURL* curl = handle_->curl;
  // Clears every option the previous request left on the reused handle.
  curl_easy_reset(curl);

  CurlResponse response;
  TransferState state;
  state.body = &response.body;
  state.maxBytes = request.maxBytes;
  state.progress = &request.progress;
  state.timeout = request.timeout;
  // Until the first bytes move, the idle time-out counts from this moment.
  state.lastActivity = std::chrono::steady_clock::now();

  Slist headers = buildHeaders(request);
  // Zeroed so throwFor can tell when libcurl wrote no message.
  char errorText[CURL_ERROR_SIZE] = {};
  std::string bundle;
  // Nothing of this call (header list, error buffer, state) may stay
  // referenced by the handle once it returns.
  struct ResetOnExit {
    CURL* curl;
    // Declared after the header list, error buffer and bundle, so it runs before they are
    // destroyed.
    ~ResetOnExit() { curl_easy_reset(curl); }
  } resetOnExit{curl};

  set(curl, CURLOPT_URL, request.url.c_str());
  set(curl, CURLOPT_NOSIGNAL, 1L);
  // Every request on a connection of its own, closed after it: libcurl sends
  // a request again, unasked, when a reused connection closes before the
  // answer, and a resent SaveOrder is a second order.
  set(curl, CURLOPT_FRESH_CONNECT, 1L);
  set(curl, CURLOPT_FORBID_REUSE, 1L);
  set(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are the caller's to judge (CurlResponse::redirectUrl).
  set(curl, CURLOPT_FOLLOWLOCATION, 0L);
  set(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeout.count()));
  set(curl, CURLOPT_HTTPHEADER, headers.get());
  set(curl, CURLOPT_ERRORBUFFER, errorText);
  set(curl, CURLOPT_WRITEFUNCTION, &onWrite);
  set(curl, CURLOPT_WRITEDATA, &state);
  set(curl, CURLOPT_NOPROGRESS, 0L);
  set(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
  set(curl, CURLOPT_XFERINFODATA, &state);

  set(curl, CURLOPT_SSL_VERIFYPEER, request.tls.acceptUntrustedAuthority ? 0L : 1L);
  set(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.tls.extraCaFile.empty()) {
    bundle = trustBundle(curl, request.tls.extraCaFile);
    // With CURL_BLOB_COPY libcurl keeps its own copy of the bundle.
    curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_COPY};
    set(curl, CURLOPT_CAINFO_BLOB, &blob);
  }

  // Static, so the pointer handed to libcurl for an empty body stays valid after this call.
  static const char emptyBody[] = "";
  std::int64_t uploadSize = 0;
  if (request.post) {
    // A POST without a body sends zero bytes.
    uploadSize = request.body ? static_cast<std::int64_t>(request.body->size()) : 0;
    set(curl, CURLOPT_POST, 1L);
    set(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(uploadSize));
    set(curl, CURLOPT_POSTFIELDS,
        uploadSize ? reinterpret_cast<const char*>(request.body->data()) : emptyBody);
  } else {
    set(curl, CURLOPT_HTTPGET, 1L);
  }

  // Called before the transfer; an exception from it leaves perform() before any network access.
  if (request.progress) request.progress(ProgressType::Start, ProgressDirection::Sending, 0, uploadSize);
  const CURLcode code = run(handle_->multi, curl, request, state);
  if (code != CURLE_OK) {
    // sent is true when libcurl reports request bytes or upload bytes, or onProgress saw any
    // upload; a refused connection reports 0 for all three.
    long requestBytes = 0;
    curl_off_t uploaded = 0;
    curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
    curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    throwFor(code, errorText, request, state, requestBytes > 0 || uploaded > 0 || state.lastUp > 0);
  }

  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  char* scheme = nullptr;
  curl_easy_getinfo(curl, CURLINFO_SCHEME, &scheme);
  // verified needs the final scheme to be https and peer checking to be on, while host checking is
  // always on (level 2); an http address gives false.
  response.verified = scheme && equalsNoCase(scheme, "https") && !request.tls.acceptUntrustedAuthority;
  char* location = nullptr;
  // Only a 3xx answer yields a redirect; CURLINFO_REDIRECT_URL gives the Location resolved to an
  // absolute address.
  if (response.status >= 300 && response.status < 400 &&
      curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
    response.redirectUrl = location;
  if (request.progress) {
    const auto size = static_cast<std::int64_t>(response.body.size());
    // Done reports the body size as both the position and the total.
    request.progress(ProgressType::Done, ProgressDirection::Receiving, size, size);
  }
  return response;
}

} // namespace tonvel::Internal
