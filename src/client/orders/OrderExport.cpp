// An order as a delimited text file: the cart, or a saved draft or sent
// order, line by line in the columns the line format names.
#include "client/core/TMainDM.h"

#include "client/core/ProgressCursor.h"
#include "client/orders/DelimitedText.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/SharedHelpers.h"
#include "common/TonvelError.h"
#include "common/UnicodeText.h"
#include "crypto/EncryptedStream.h"

#include <filesystem>
#include <vector>

namespace tonvel {

namespace {

// ExportOrder tells these ExportSource values apart: 201 writes the rows of vtProductTotal, 202
// the order file of the current vtBackup record, and 203 that of the current vtHistory record. Any
// other value writes the header alone, or an empty file if no header is asked for.
constexpr int32_t SourceCart = 201;
constexpr int32_t SourceDraft = 202;
constexpr int32_t SourceSent = 203;

// A column the saved order itself holds, or nothing for the product's own.
std::optional<Variant> itemValue(const TpOrderItem& item, std::string_view column) {
  // Only these four column names are read from the saved item, so the exported quantity, bar code,
  // name and price are the ones stored with the order even if the product table now differs. The
  // comparison is exact and case-sensitive.
  if (column == "Mnoz") return Variant(item.ItemQty);
  if (column == "EAN") return Variant(item.ItemEAN);
  if (column == "Naz") return Variant(item.ItemName);
  if (column == "Cena") return Variant(item.ItemPrice);
  return std::nullopt;
}

} // namespace

// Appends to Text and never clears it, so a header line the caller already put there stays first.
// Each item adds one line followed by ExportLineBreak, in the order of OrderItems.
void TMainDM::ExportOrderDataToCSV(const std::string& OrderFileName, std::span<const std::string> LineFormat,
                                   const TFormatSettings& Settings, std::string& Text) {
  // OrderFileName is relative to the orders folder and is joined to it by plain string
  // concatenation.
  const Bytes bytes = ReadFileBytes(Paths().OrdersDir + OrderFileName);
  std::string error;
  const std::optional<TpOrderHead> head = TpOrderHead::CreateFromJson(
      DecodeUnicodeText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), error);
  // The exception carries the parser's own message, and ExportOrder's handler turns it into the
  // error dialog.
  if (!head) throw TonvelError("Load Order Data - " + error);
  // The product's other columns come from the whole table, whatever the
  // goods window shows.
  TMemTable products;
  products.CloneCursor(vtProduct);
  // Indexed by Cis so that FindKey below matches the item's ItemID.
  products.SetIndexFieldNames("Cis");
  std::string line;
  for (const TpOrderItem& item : head->OrderItems) {
    line.clear();
    // FindKey runs once per item and leaves the clone on that product, so every FieldByName in the
    // column loop reads that product's row.
    const bool found = products.FindKey({Variant(item.ItemID)});
    for (const std::string& entry : LineFormat) {
      const std::string column = NamePart(entry);
      if (const std::optional<Variant> v = itemValue(item, column)) {
        // The saved value is formatted with the data type of the product column of the same name,
        // so it comes out like the same column in a cart export.
        AddValueToLine(line, products.FieldByName(column).DataType(), *v, Settings);
      } else if (found) {
        AddValueToLine(line, products.FieldByName(column), Settings);
      } else {
        // A product no longer offered: its own columns stay empty.
        AddValueToLine(line, ftString, Variant(std::string()), Settings);
      }
    }
    Text += line;
    Text += ExportLineBreak;
  }
}

bool TMainDM::ExportOrder(int32_t ExportType, int32_t ExportFormat, int32_t ExportSource, int32_t ExportLineType,
                          bool ExportHeader, bool ForceUTF, const std::string& FileName) {
  // Operation is the caption that every dialog below is shown under.
  Operation = "Export objednávky";
  try {
    ProgressCursor cursor(*this);
    const std::string_view formatName = FormatName(ExportFormat);
    // An empty name means ExportFormat is not a known format.
    if (formatName.empty()) throw TonvelError("ExportOrder - Invalid ExportFormat!");
    TFormatSettings settings;
    SetGlobalFormatSettings(formatName, settings);
    if (ExportLineType != LineExportEAN && ExportLineType != LineExportZkr2 && ExportLineType != LineExportFull)
      throw TonvelError("ExportOrder - Invalid ExportLineType!");
    const std::span<const std::string> lineFormat = LineFormat(ExportLineType);
    // Only ExportTypeOrderCSV writes anything. With any other type the try block ends at once and
    // the success dialog is still shown.
    if (ExportType == ExportTypeOrderCSV) {
      const std::filesystem::path folder = std::filesystem::path(FileName).parent_path();
      // A bare file name has an empty parent path, so no folder is created for it.
      if (!folder.empty()) std::filesystem::create_directories(folder);
      std::string text;
      if (ExportHeader) {
        text += HeaderLine(lineFormat, settings);
        text += ExportLineBreak;
      }
      if (ExportSource == SourceCart) {
        std::vector<TField*> fields;
        // Fields are looked up once, in lineFormat order, so each row costs only the formatting.
        // The walk below leaves vtProductTotal at Eof.
        for (const std::string& entry : lineFormat) fields.push_back(&vtProductTotal.FieldByName(NamePart(entry)));
        std::string line;
        for (vtProductTotal.First(); !vtProductTotal.Eof(); vtProductTotal.Next()) {
          line.clear();
          for (const TField* f : fields) AddValueToLine(line, *f, settings);
          text += line;
          text += ExportLineBreak;
        }
      } else if (ExportSource == SourceDraft || ExportSource == SourceSent) {
        TMemTable& index = ExportSource == SourceDraft ? vtBackup : vtHistory;
        // With no current record there is no file name to load. The throw ends in the error dialog
        // and a false result.
        if (!index.HasCurrentRecord()) throw TonvelError("Load Order Data - no order is selected");
        ExportOrderDataToCSV(index.FieldByName("FileName").AsString(), lineFormat, settings, text);
      }
      SaveExportFile(FileName, text, ForceUTF);
    }
  } catch (const std::exception& e) {
    // Every std::exception from validation, folder creation, loading or saving lands here, and
    // nothing is saved after it.
    ShowErrorDialog("Uložení souboru se nezdařilo!",
                    "Soubor se v počítači buď nenachází, nebo nemáte dostatečná oprávnění, nebo nastala jiná chyba.",
                    e.what(), Operation);
    return false;
  }
  ShowInfoDialog("Objednávka byla úspěšně exportována!", "Výsledný soubor se nachází v cestě, kterou jste zadali.",
                 "Export můžete kdykoli opakovat, nebo použít jiný formát či změnit oddělovače pro lepší kompatibilitu.",
                 Operation);
  return true;
}

} // namespace tonvel
