// The goods database download and the two positioning helpers of the
// product tables.
#include "client/core/TMainDM.h"

#include "common/MessageDialog.h"
#include "common/SafeFileName.h"
#include "crypto/EncryptedStream.h"
#include "remote/contracts/B2BData.h"
#include "store/catalogue/TTableSchema.h"

#include <optional>
#include <stdexcept>
#include <vector>

namespace tonvel {

namespace {

constexpr const char* RequestErrorInstruction = "Během požadavku došlo k chybě!";
constexpr const char* RequestErrorContent = "Server buď vrátil chybu nebo vaše připojení selhalo.";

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

} // namespace

bool TMainDM::ProcessGetData() {
  Operation = "Aktualizace databáze";
  if (!CheckLogin()) return false;
  try {
    Struct<tvRTGetDataRequest> request;
    FillLoginRequest(*request, LoginParams, false);
    Struct<tvRTGetDataResponse> response;
    if (!InvokeRequest(rtGetData, request, response)) return false;
    for (const PendingFile& file : checkedDataFiles(response->DataFiles))
      WriteFileAtomically(TableFileName(file.name), *file.bytes);
  } catch (const std::exception& e) {
    ShowErrorDialog(RequestErrorInstruction, RequestErrorContent, e.what(), Operation);
    return false;
  }
  RefreshData();
  InitProductFlags();
  // The online recalculation of the whole cart follows here once the
  // order exchange exists.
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
