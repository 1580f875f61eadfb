/*
 * Turns the program's switch list (without the program name) into DemoServerOptions, one switch at
 * a time, checking each value as it is read, and supplies the help text. Numeric values go through
 * parseNumber and free texts through boundedText; both throw std::invalid_argument with the switch
 * named in the message. A switch that takes a value consumes the next argument through the value
 * lambda, so a value is never read as a switch. After the loop only the port clash is checked;
 * help and version are just flags for the caller to act on.
 */
#include "demo-server/server/DemoServerOptions.h"

#include <charconv>
#include <stdexcept>

namespace tonvel {

namespace {

// Parses a whole signed number within the inclusive bounds low..high, throwing with the switch
// name otherwise.
std::int64_t parseNumber(const std::string& name, const std::string& text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // std::from_chars must consume the whole text: "12x" stops at the 'x' so ptr differs from end,
  // while " 12" or "+12" fail with ec set, because from_chars accepts neither leading spaces nor a
  // plus sign; a number too large for int64 also sets ec and gets the "not a whole number"
  // message.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    throw std::invalid_argument(name + ": \"" + text + "\" is not a whole number");
  // Bounds are inclusive: "--b2b-port 70000" throws "--b2b-port: 70000 is outside 0..65535", while
  // 0 and 65535 pass.
  if (value < low || value > high)
    throw std::invalid_argument(name + ": " + text + " is outside " + std::to_string(low) + ".." +
                                std::to_string(high));
  return value;
}

// Length is counted in bytes, so accented UTF-8 text reaches the limit sooner than its letter
// count. The text is returned unchanged and an empty text passes; callers that need a non-empty
// value check it themselves.
std::string boundedText(const std::string& name, const std::string& text) {
  if (text.size() > ScenarioSwitches::MaxTextLength)
    throw std::invalid_argument(name + ": the text is longer than " +
                                std::to_string(ScenarioSwitches::MaxTextLength) + " bytes");
  return text;
}

} // namespace

DemoServerOptions DemoServerOptions::parse(const std::vector<std::string>& args) {
  DemoServerOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Advances i past the consumed value so the loop skips it; when the switch is the last
    // argument it throws "<switch> needs a value" instead of reading past the end.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    // Each switch overwrites what an earlier one set, so a repeated switch keeps its last value;
    // flags can only be turned on, never off again.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--data") {
      const std::string& v = value();
      // An empty folder name is rejected here, since it would leave the data folder unset.
      if (v.empty()) throw std::invalid_argument("--data needs a folder");
      o.dataFolder = v;
    } else if (a == "--b2b-port") o.b2bPort = static_cast<int>(parseNumber(a, value(), 0, 65535));
    else if (a == "--doc-port") o.docPort = static_cast<int>(parseNumber(a, value(), 0, 65535));
    else if (a == "--products") o.products = static_cast<std::int32_t>(parseNumber(a, value(), 1, MaxProducts));
    else if (a == "--seed") o.seed = static_cast<std::uint32_t>(parseNumber(a, value(), 0, UINT32_MAX));
    else if (a == "--plain-http") o.plainHttp = true;
    else if (a == "--simple-pricing") o.simplePricing = true;
    else if (a == "--update-required") o.scenario.updateRequired = true;
    else if (a == "--update-empty") {
      // --update-empty implies --update-required, so the empty installer is served only through
      // the update-required path.
      o.scenario.updateRequired = true;
      o.scenario.updateEmpty = true;
    } else if (a == "--invalid-session") o.scenario.invalidSession = true;
    else if (a == "--invalid-login") o.scenario.invalidLogin = true;
    else if (a == "--success-notify") o.scenario.successNotify = boundedText(a, value());
    else if (a == "--server-exception") o.scenario.serverException = boundedText(a, value());
    else if (a == "--test-mode") o.scenario.testMode = true;
    else if (a == "--system-message") {
      const std::string& v = value();
      // The value is split at its first colon, so "2:Disk: full" gives level 2 and the text "Disk:
      // full"; the level must be 1, 2 or 3.
      const auto colon = v.find(':');
      if (colon == std::string::npos) throw std::invalid_argument("--system-message: expected LEVEL:TEXT");
      o.scenario.systemMessageLevel = static_cast<std::int32_t>(parseNumber(a, v.substr(0, colon), 1, 3));
      o.scenario.systemMessage = boundedText(a, v.substr(colon + 1));
      // The text is checked after boundedText, so "1:" is rejected as empty while an overlong text
      // is rejected as too long.
      if (o.scenario.systemMessage.empty()) throw std::invalid_argument("--system-message: the text is empty");
    } else if (a == "--overdue") o.scenario.overdue = true;
    else if (a == "--delay-ms")
      o.scenario.delayMs = static_cast<std::int32_t>(parseNumber(a, value(), 0, ScenarioSwitches::MaxDelayMs));
    else if (a == "--empty-doc-number") o.scenario.emptyDocNumber = true;
    else if (a == "--export-for-all") o.scenario.exportForAll = true;
    else if (a == "--lose-answer") {
      // METHOD or METHOD:N
      const std::string& v = value();
      // "SaveOrder:3" gives method SaveOrder and three lost answers; without a colon, find returns
      // npos, substr keeps the whole text and the count is 1.
      const auto colon = v.find(':');
      o.scenario.loseAnswerMethod = v.substr(0, colon);
      // ":3" leaves an empty method name and is rejected; the method name itself is not
      // length-checked by boundedText.
      if (o.scenario.loseAnswerMethod.empty()) throw std::invalid_argument("--lose-answer: expected METHOD[:N]");
      o.scenario.loseAnswers = colon == std::string::npos
                                   ? 1
                                   : static_cast<std::int32_t>(parseNumber(a, v.substr(colon + 1), 1,
                                                                           ScenarioSwitches::MaxDropConnections));
    } else if (a == "--fail-request") {
      // The method name is bounded in length and must not be empty.
      o.scenario.failRequest = boundedText(a, value());
      if (o.scenario.failRequest.empty()) throw std::invalid_argument("--fail-request needs a method name");
    } else if (a == "--drop-connections")
      o.scenario.dropConnections =
          static_cast<std::int32_t>(parseNumber(a, value(), 0, ScenarioSwitches::MaxDropConnections));
    else throw std::invalid_argument("unknown switch " + a + " (see --help)");
  }
  // Two equal fixed ports are rejected; both 0 is allowed, since each service then picks its own
  // free port.
  if (o.b2bPort != 0 && o.b2bPort == o.docPort)
    throw std::invalid_argument("--b2b-port and --doc-port must differ");
  return o;
}

// Returns the help as one raw string literal, printed as is; it documents the switches parsed
// above and their bounds.
std::string DemoServerOptions::helpText() {
  return R"(tonvel-demo-server: the distributor's ordering and document services with
generated sample data, for demos, development and tests. Listens on
127.0.0.1 only.

Usage: tonvel-demo-server [switches]

  --data DIR            data folder (default ./tonvel-demo-data), created when
                        missing, for this user only (0700): CA and server
                        certificate (tls/), the orders
                        received (orders.sqlite), cached table files (tables/),
                        the pricing's own client folder (client-pricing/)
  --b2b-port N          port of the ordering service (default 1225, 0 = free port)
  --doc-port N          port of the document service (default 1224, 0 = free port)
  --products N          number of generated products (default 2000)
  --seed N              seed of the sample data (default 1)
  --plain-http          serve plain HTTP instead of HTTPS (debugging only: the
                        client refuses http:// services unless its setting
                        "allowPlainHttp" is on, and then logs a warning)
  --simple-pricing      price the online recalculation by base price less the
                        customer's basic discount instead of by the client's
                        own pricing (debugging only)
  --help                this text
  --version             the program's version

Scenario switches (each makes the server answer with one case the client
must handle):
  --update-required     every request answers UpdateRequired; GetUpdate serves
                        an installer
  --update-empty        as --update-required, but the installer is empty
  --invalid-session     every request answers InvalidSession
  --invalid-login       every request fails with "<![LOGIN INVALID]!>"
  --success-notify TEXT successful answers carry TEXT as a notice
  --server-exception TEXT  every request fails with a server exception TEXT
  --test-mode           the login says the server runs in test mode
  --system-message LEVEL:TEXT  system message after login (1 info, 2 warning,
                        3 error)
  --overdue             the login carries an overdue-invoice notice
  --delay-ms N          answer every request N ms late (at most 60000)
  --drop-connections N  close the first N connections without answering
                        (at most 1000)
  --lose-answer METHOD[:N]  carry out the first N (default 1) successful
                        calls of METHOD (for example SaveOrder: the order is
                        stored), then close the connection without the answer
  --empty-doc-number    SaveOrder answers an empty document number (the order
                        is still numbered and stored; the client then shows
                        "RID" and the record id)
  --export-for-all      every customer account gets the database export right
                        (its other settings stay)
  --fail-request METHOD every request of METHOD (GetData, UpdateOrder, ...)
                        fails with a server exception

When ready it prints one line per endpoint:
  B2B <url of the ordering service>
  DOC <url of the document service>
  CA <path of the CA certificate the client must trust>  ("CA -" with --plain-http)
and serves until SIGINT or SIGTERM. Each request is logged to stderr.

The online recalculation (UpdateOrder) prices every line as the client
does: base price, the customer's discounts and individual prices, actions
with their quantity and order-value conditions, the surcharge for broken
packages, trade markup and fixed fee. The order value of the conditions
is the request's BasePriceTotal and the warehouse its StockID; a request for
the current row only (CurrentRecord) leaves the broken-package surcharge
out, since one line cannot show the cart's share of whole packages.
SaveOrder keeps the whole order in orders.sqlite (see the README).

Demo accounts (password = user name):
  demo       customer with database export, discounts, promotions and budget
  ceny       customer with individual prices
  baleni     customer with packaging surcharge and whole packages only
  obaly      customer with packaging surcharge
  prirazka   customer with trade surcharge
  blokace    customer whose ordering is blocked (debtor)
  bezakci    customer with promotions disabled
  pobocka    branch of a head-office customer
  zastupce   sales representative (searches customers, logs in for them)
  referent   sales clerk (searches customers, logs in for them)
)";
}

} // namespace tonvel
