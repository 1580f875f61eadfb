/*
 * Turns the exception of a failed request into a Czech sentence for the error dialog. A
 * TransportError is mapped by its kind, and for connect failures also by its message. Any other
 * exception, and the Other kind, fall back to RequestErrorContent.
 */
#include "client/server/RequestFailure.h"

#include "remote/channel/TransportError.h"

#include <algorithm>
#include <cctype>

namespace tonvel {

namespace {

// Case-insensitive substring test. The characters are cast to unsigned char before tolower, and an
// empty word always counts as found.
bool Mentions(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

} // namespace

std::string RequestFailureText(const std::exception& failure) {
  // The pointer form of dynamic_cast gives null for any other exception type instead of throwing.
  const auto* transport = dynamic_cast<const TransportError*>(&failure);
  if (!transport) return RequestErrorContent;
  switch (transport->kind()) {
  case TransportError::Kind::InvalidUrl:
    return "Adresa serveru není platná. Opravte ji v záložce \"Nastavení\".";
  case TransportError::Kind::Connect:
    // The transport says which step failed: finding the name or connecting.
    if (Mentions(failure.what(), "resolve"))
      return "Název serveru nebyl nalezen. Zkontrolujte adresu serveru v záložce \"Nastavení\" a připojení k "
             "internetu.";
    return "Server odmítl spojení: buď neběží, nebo je adresa serveru v záložce \"Nastavení\" chybná.";
  case TransportError::Kind::Timeout:
    return "Server neodpověděl v časovém limitu. Zkuste to prosím znovu za chvíli.";
  case TransportError::Kind::Tls:
    return "Certifikát serveru není důvěryhodný, a proto nebylo spojení navázáno. Kontaktujte svého obchodního "
           "zástupce.";
  case TransportError::Kind::HttpStatus:
    // The status number is put into the text, so a 503 reads "(HTTP 503)".
    return "Server ohlásil chybu (HTTP " + std::to_string(transport->httpStatus()) +
           "). Zkuste to prosím znovu za chvíli.";
  case TransportError::Kind::TooLarge:
    return "Odpověď serveru je větší, než program přijme.";
  case TransportError::Kind::Cancelled:
    return "Požadavek na server byl zrušen.";
  case TransportError::Kind::Other: break;
  }
  return RequestErrorContent;
}

} // namespace tonvel
