// The database export: the product table, as the goods window filters and
// orders it at that moment and priced for the logged-in customer, written
// as a delimited text file.

#include "client/orders/DelimitedText.h"
#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "common/SharedHelpers.h"
#include "common/TonvelError.h"
#include "store/ControlsDisabled.h"

#include <filesystem>
#include <vector>

namespace tonvel {

namespace {

// Display updates of the product table and the cart view held back while
// the export walks the product table, and the product table's current row
// restored afterwards.
class ProductWalkGuard {
public:
  ProductWalkGuard(TMemTable& product, TMemTable& productOrder)
      : product_(product), controls_(productOrder, product), bookmark_(product.GetBookmark()) {}
  ~ProductWalkGuard() {
    try {
      if (!bookmark_.empty() && product_.BookmarkValid(bookmark_)) product_.GotoBookmark(bookmark_);
    } catch (...) {
      // The row may have gone meanwhile: the cursor simply stays where the walk ended.
    }
  }
  ProductWalkGuard(const ProductWalkGuard&) = delete;
  ProductWalkGuard& operator=(const ProductWalkGuard&) = delete;

private:
  TMemTable& product_;
  ControlsDisabled controls_;
  TBookmark bookmark_;
};

} // namespace

bool TMainDM::ExportDatabase(int32_t ExportType, int32_t ExportFormat, int32_t /*ExportSource*/,
                             int32_t ExportLineType, bool ExportHeader, bool ForceUTF, const std::string& FileName) {
  // The export source (whole database, in stock, paints, drugstore) is applied
  // by the caller as the product filter: the export writes what vtProduct shows.
  Operation = "Export databáze";
  if (!Session.ExportDatabase) {
    ShowErrorDialog("Pro tuto operaci nemáte oprávnění!",
                    "Operace nebude provedena, protože k ní nemáte povolen přístup.", {}, Operation);
    return false;
  }

  ShowProgress(false);
  try {
    const std::string_view formatName = FormatName(ExportFormat);
    if (formatName.empty()) throw TonvelError("ExportDatabase - Invalid ExportFormat!");
    TFormatSettings settings;
    SetGlobalFormatSettings(formatName, settings);
    if (ExportLineType != LineExportDatabase) throw TonvelError("ExportDatabase - Invalid ExportLineType!");
    const std::span<const std::string> lineFormat = LineFormat(ExportLineType);

    const std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);

    if (ExportType == ExportTypeDatabaseCSV) {
      std::vector<TField*> fields;
      fields.reserve(lineFormat.size());
      for (const std::string& entry : lineFormat) fields.push_back(&vtProduct.FieldByName(NamePart(entry)));

      std::string text;
      if (ExportHeader) {
        text += HeaderLine(lineFormat, settings);
        text += ExportLineBreak;
      }
      {
        ProductWalkGuard guard(vtProduct, vtProductOrder);
        // Every fetch runs the pricing handler, so the prices are the customer's.
        std::string line;
        vtProduct.First();
        while (vtProduct.DoNext()) {
          line.clear();
          for (const TField* field : fields) AddValueToLine(line, *field, settings);
          text += line;
          text += ExportLineBreak;
        }
      }
      SaveExportFile(FileName, text, ForceUTF);
    }
  } catch (const std::exception& e) {
    CloseProgress();
    ShowErrorDialog("Uložení souboru se nezdařilo!",
                    "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo nastala jiná chyba.",
                    e.what(), Operation);
    return false;
  }
  CloseProgress();
  ShowInfoDialog("Databáze byla úspěšně exportována!", "Výsledný soubor se nachází v cestě, kterou jste zadali.",
                 "Export můžete kdykoli opakovat, nebo použít jiný formát či změnit oddělovače pro lepší kompatibilitu.",
                 Operation);
  return true;
}

} // namespace tonvel
