// The customer's sentence for a failed request: each cause in Czech, the
// server's own errors and unknown causes with the general sentence.
#include "client/server/RequestFailure.h"

#include "remote/channel/TransportError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tonvel {
namespace {

using Kind = TransportError::Kind;

// Each transport failure kind has its own Czech sentence. The two Connect rows differ only in
// their technical text, which selects "refused" or "host not found". The HttpStatus sentence
// includes the status number.
TEST(RequestFailureTest, EachTransportFailureHasItsCzechSentence) {
  struct Case {
    Kind kind;
    std::string technical;
    long status;
    std::string sentence;
  };
  const Case cases[] = {
      {Kind::Connect, "Cannot connect to https://127.0.0.1:1/x: Failed to connect to 127.0.0.1 port 1: Connection refused", 0,
       "Server odmítl spojení: buď neběží, nebo je adresa serveru v záložce \"Nastavení\" chybná."},
      {Kind::Connect, "Cannot connect to https://b2b.example/x: Could not resolve host: b2b.example", 0,
       "Název serveru nebyl nalezen. Zkontrolujte adresu serveru v záložce \"Nastavení\" a připojení k internetu."},
      {Kind::Timeout, "No answer from https://127.0.0.1:1225/x within 30000 ms", 0,
       "Server neodpověděl v časovém limitu. Zkuste to prosím znovu za chvíli."},
      {Kind::Tls, "The secure connection to https://127.0.0.1:1225/x failed: SSL certificate problem", 0,
       "Certifikát serveru není důvěryhodný, a proto nebylo spojení navázáno. Kontaktujte svého obchodního "
       "zástupce."},
      {Kind::HttpStatus, "HTTP 502", 502, "Server ohlásil chybu (HTTP 502). Zkuste to prosím znovu za chvíli."},
      {Kind::InvalidUrl, "The address ftp://x cannot be used", 0,
       "Adresa serveru není platná. Opravte ji v záložce \"Nastavení\"."},
      {Kind::Other, "The request to https://127.0.0.1:1225/x failed: something", 0,
       "Server buď vrátil chybu nebo vaše připojení selhalo."},
  };
  for (const Case& c : cases) {
    // A status is passed only for the HttpStatus row; the other rows pass 0.
    const TransportError error(c.kind, c.technical, c.status);
    EXPECT_EQ(RequestFailureText(error), c.sentence) << c.technical;
    // The technical text is kept for the dialog's detail.
    EXPECT_EQ(std::string(error.what()), c.technical);
  }
}

// A failure that is not a TransportError, such as a server's own error, gets RequestErrorContent,
// the same general sentence as Kind::Other.
TEST(RequestFailureTest, ServerErrorsAndOtherFailuresGetTheGeneralSentence) {
  EXPECT_EQ(RequestFailureText(std::runtime_error("Database deadlock")), RequestErrorContent);
}

} // namespace
} // namespace tonvel
