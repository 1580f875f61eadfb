// The goods database download and the two positioning helpers of the
// product tables.
#include "client/core/TMainDM.h"

#include "client/server/RequestFailure.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/SafeFileName.h"
#include "crypto/EncryptedStream.h"
#include "remote/contracts/B2BData.h"
#include "store/catalogue/TTableSchema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tonvel {

namespace {


struct DataFileName {
  tvDataFileID id;
  const char* fileName;
};

// Which downloaded table lands in which file of DBDir.
constexpr DataFileName DataFileNames[] = {
    {tvDataFileID_AltUnit, "AltUnit"},
    {tvDataFileID_Barcode, "Barcode"},
    {tvDataFileID_Product, "Product"},
    {tvDataFileID_ProdSale, "ProdSale"},
    {tvDataFileID_ProdSaleItem, "ProdSaleItem"},
    {tvDataFileID_ProdText, "ProdText"},
    {tvDataFileID_Supplier, "Supplier"},
    {tvDataFileID_ActionSet, "ActionSet"},
    {tvDataFileID_ActionSetItem, "ActionSetItem"},
    {tvDataFileID_ActionSetSale, "ActionSetSale"},
    {tvDataFileID_GoodsFree, "GoodsFree"},
    {tvDataFileID_GoodsFreeItem, "GoodsFreeItem"},
    {tvDataFileID_GoodsFreeGift, "GoodsFreeGift"},
};

// The catalogue name of a downloaded table, or nothing for an id this
// client does not store. The name is reduced to a base name and must be a
// server-fed table of the catalogue, so a file can only land in DBDir.
std::optional<std::string> dataFileName(tvDataFileID id) {
  for (const DataFileName& d : DataFileNames) {
    if (d.id != id) continue;
    std::string name = SafeBaseName(d.fileName, "");
    const TTableSchema& schema = TTableSchema::Get(name);
    if (schema.Origin == TTableOrigin::toLocal || name != schema.FileName) return std::nullopt;
    return name;
  }
  return std::nullopt;
}

struct PendingFile {
  std::string name;
  const Bytes* bytes;
};

// The files to write, in the order received, a later one of the same table
// replacing an earlier one. Every file is decoded with its table's password
// first: a damaged or foreign file would otherwise replace a good one and
// leave the table empty until the next download, so such an answer is
// refused whole and nothing is written.
std::vector<PendingFile> checkedDataFiles(const tvRTDataFileList& files) {
  std::vector<PendingFile> pending;
  for (const tvRTDataFileItem& item : files) {
    std::optional<std::string> name = dataFileName(item.DataFileID);
    if (!name) continue;
    const TTableSchema& schema = TTableSchema::Get(*name);
    try {
      TMemTable probe;
      probe.LoadFromStreamEncrypted(item.DataStream, schema.Password(), TDataSource::dsOutside);
    } catch (const std::exception& e) {
      throw std::runtime_error("Soubor tabulky " + *name + " ze serveru je poškozený: " + e.what());
    }
    std::erase_if(pending, [&](const PendingFile& p) { return p.name == *name; });
    pending.push_back({*name, &item.DataStream});
  }
  return pending;
}

// The set of files becomes visible as a whole: each is first written in
// full under a temporary name, then all are renamed, the product table
// last. Its time decides whether the next login downloads again, so after
// a crash or a failure half-way the old product file stays and the mixed
// set is replaced at the next login. Throws std::runtime_error naming the
// file; temporary files are removed on failure.
// 2000-01-01: a date every freshness check takes for old data.
constexpr time_t StaleFileTime = 946684800;

void storeDataFiles(std::vector<PendingFile> files) {
  std::stable_partition(files.begin(), files.end(), [](const PendingFile& f) { return f.name != "Product"; });
  std::vector<std::string> staged;
  auto discard = [&](size_t from) {
    std::error_code ec;
    for (size_t i = from; i < staged.size(); ++i) std::filesystem::remove(staged[i], ec);
  };
  try {
    for (const PendingFile& file : files) {
      staged.push_back(TDataTables::TableFileName(file.name) + ".download");
      WriteFileAtomically(staged.back(), *file.bytes);
    }
  } catch (...) {
    discard(0);
    throw;
  }
  // Until the new product file is in place, the old one counts as stale:
  // a set left mixed by a crash is then downloaded again at the next login.
  if (!files.empty() && files.back().name == "Product") {
    const timespec stale[2] = {{StaleFileTime, 0}, {StaleFileTime, 0}};
    ::utimensat(AT_FDCWD, TDataTables::TableFileName("Product").c_str(), stale, 0);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string target = TDataTables::TableFileName(files[i].name);
    if (std::rename(staged[i].c_str(), target.c_str()) != 0) {
      const std::string reason = std::system_category().message(errno);
      discard(i);
      throw std::runtime_error("Cannot write file " + target + ": " + reason);
    }
  }
  if (const int dir = ::open(Paths().DBDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

} // namespace

bool TMainDM::ProcessGetData() {
  Operation = "Aktualizace databáze";
  if (!CheckLogin()) return false;
  try {
    Struct<tvRTGetDataRequest> request;
    FillLoginRequest(*request, LoginParams, false);
    Struct<tvRTGetDataResponse> response;
    if (!InvokeRequest(rtGetData, request, response)) return false;
    storeDataFiles(checkedDataFiles(response->DataFiles));
  } catch (const std::exception& e) {
    ShowErrorDialog(RequestErrorInstruction, RequestFailureText(e), e.what(), Operation);
    return false;
  }
  RefreshData();
  InitProductFlags();
  // The cart is priced by the server against the new data at once.
  ProcessUpdateOrder(false);
  return true;
}

bool TMainDM::SyncProduct(int32_t Cis, bool AInitZbo) {
  bool found = vtProduct.HasCurrentRecord() && vtProduct.FieldByName("Cis").AsInteger() == Cis;
  if (!found) found = vtProduct.Locate("Cis", {Variant(Cis)});
  if (AInitZbo) InitZbo(vtProduct);
  return found;
}

bool TMainDM::SyncProductLink(int32_t Cis, bool AInitZbo, bool ACalcFields, bool AForce) {
  bool found = !AForce && vtProductLink.HasCurrentRecord() && vtProductLink.FieldByName("Cis").AsInteger() == Cis;
  if (!found) {
    // The search fetches rows; only the pricing handler asked for may run.
    const TCustomMemTable::TNotifyEvent productCalc = vtProduct.OnCalcFields();
    const TCustomMemTable::TNotifyEvent linkCalc = vtProductLink.OnCalcFields();
    struct Restore {
      TMainDM& dm;
      const TCustomMemTable::TNotifyEvent& product;
      const TCustomMemTable::TNotifyEvent& link;
      ~Restore() {
        dm.vtProduct.SetOnCalcFields(product);
        dm.vtProductLink.SetOnCalcFields(link);
      }
    } restore{*this, productCalc, linkCalc};
    vtProduct.SetOnCalcFields({});
    if (!ACalcFields) {
      vtProductLink.SetOnCalcFields({});
    } else if (!linkCalc) {
      vtProductLink.SetOnCalcFields([this](TCustomMemTable& t) {
        if (Handlers.CalcFields) Handlers.CalcFields(t);
      });
    }
    found = vtProductLink.FindKey({Variant(Cis)});
  }
  if (AInitZbo) InitZbo(vtProductLink);
  return found;
}

} // namespace tonvel
