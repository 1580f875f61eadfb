// The customer's documents: lists of orders and invoices, the open
// invoices, and printed copies opened in their associated application.
#include "client/core/TMainDM.h"

#include "client/server/DocumentCopy.h"
#include "client/server/RequestFailure.h"
#include "common/MessageDialog.h"
#include "remote/contracts/B2BDocuments.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tonvel {

namespace {

constexpr const char* NoDocumentInstruction = "Nebyl nalezen žádný doklad!";

} // namespace

std::string TMainDM::TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool TMainDM::ProcessGetDocList(int32_t DocType, DateTime DateFrom, DateTime DateTo) {
  Operation = "Načtení seznamu dokladů";
  if (!CheckLogin()) return false;
  try {
    Struct<tvRTGetDocListRequest> request;
    FillLoginRequest(*request, LoginParams, false);
    request->DocDateFrom = DateFrom;
    request->DocDateTo = DateTo;
    request->DocType = DocType;
    Struct<tvRTGetDocListResponse> response;
    if (!InvokeRequest(rtGetDocList, request, response)) return false;

    const Bytes& stream = response->DocListDataSet->DataSetStream;
    if (DocType == DocTypeOpenInvoices) {
      vtSaldo.LoadFromBytes(stream, TDataSource::dsOutside);
      if (!vtSaldo.IsEmpty()) return true;
      ShowInfoDialog(NoDocumentInstruction, "Nemáte žádné faktury ve splatnosti, ani po splatnosti.",
                     "Jakmile uskutečníte další objednávku, po jejím zpracování se zde nová faktura objeví.",
                     Operation);
      return false;
    }
    vtDocList.LoadFromBytes(stream, TDataSource::dsOutside);
    if (!vtDocList.IsEmpty()) {
      vtDocList.Last();
      return true;
    }
    ShowInfoDialog(NoDocumentInstruction, "V tomto období nebyl nalezen žádný doklad.",
                   "Upravte období Od-Do a zkuste načíst seznam dokladů znovu.", Operation);
    return false;
  } catch (const std::exception& e) {
    ShowErrorDialog(RequestErrorInstruction, RequestFailureText(e), e.what(), Operation);
    return false;
  }
}

bool TMainDM::ProcessGetDocument(int32_t DocType, int32_t DocVariant, int64_t DocRID) {
  Operation = "Požadavek na dokument";
  if (!CheckLogin()) return false;
  std::string path;
  bool verified = false;
  try {
    Struct<tvRTGetDocumentRequest> request;
    FillLoginRequest(*request, LoginParams, false);
    request->DocVariant = DocVariant;
    request->DocType = DocType;
    request->DocRID = DocRID;
    Struct<tvRTGetDocumentResponse> response;
    if (!InvokeRequest(rtGetDocument, request, response)) return false;
    verified = FRemoteService->lastConnectionVerified();
    // The server names the file; the copy keeps only a document's base name
    // and lands in the user's private folder, where no one else can swap it.
    const Bytes& content = response->DocumentDataStream;
    const std::string name = DocumentCopyName(response->DocumentFileName, content);
    const PrivateFolder folder = DocumentCopyFolder(TempFolder());
    folder.writeFile(name, content, 0600);
    path = folder.path() + name;
  } catch (const std::exception& e) {
    ShowErrorDialog(RequestErrorInstruction, RequestFailureText(e), e.what(), Operation);
    return false;
  }
  // From a server whose identity was not verified only a document type goes
  // to the desktop.
  if (!verified && !HasDocumentExtension(path)) {
    ShowWarningDialog("Dokument nebyl otevřen!",
                      "Kopie nepřišla přes ověřené spojení a její typ nelze bezpečně otevřít.", path, Operation);
    return false;
  }
  return OpenShellDocument(path, true);
}

bool TMainDM::OpenShellDocument(const std::string& Path, bool Alert) {
  std::string errorText;
  const bool opened = AppLauncher && AppLauncher->open(Path, errorText);
  if (!opened && Alert) {
    // A file kept on this computer can still be opened by hand: say where.
    std::error_code error;
    const bool kept = std::filesystem::is_regular_file(Path, error);
    ShowErrorDialog("Dokument nelze zobrazit!",
                    kept ? "Otevření asociované aplikace se nezdařilo. Soubor je uložen zde: " + Path
                         : std::string("Otevření asociované aplikace se nezdařilo."),
                    "Ve vašem počítači není pravděpodobně nainstalován správný prohlížeč.", "Otevření dokumentu");
  }
  return opened;
}

} // namespace tonvel
