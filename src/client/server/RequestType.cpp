/*
 * Maps each request type to the Czech operation name that Invoke shows in its dialogs.
 */
#include "client/server/RequestType.h"

#include "common/TonvelError.h"

namespace tonvel {

// The switch has no default, so only a value outside the eight enumerators reaches the throw;
// Invoke then clears Operation.
std::string GetRequestMsg(TRequestType type) {
  switch (type) {
  case rtLogin: return "Přihlášení k serveru";
  case rtGetData: return "Aktualizace databáze";
  case rtGetUpdate: return "Aktualizace programu";
  case rtGetDocList: return "Načtení seznamu dokladů";
  case rtGetDocument: return "Požadavek na dokument";
  case rtUpdateOrder: return "Přepočet objednávky";
  case rtSaveOrder: return "Odeslání objednávky";
  case rtFetchNext: return "Načtení záznamů ze serveru";
  }
  throw TonvelError("[InvokeRequest] Unknown RequestType!");
}

} // namespace tonvel
