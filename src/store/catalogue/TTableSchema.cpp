/*
 * Defines the fixed catalogue of table schemas and turns a schema into the field structure of a
 * TCustomMemTable. Each TTableSchema carries its names, key name, origin, two index field lists
 * and a constant field array. Find walks the Schemas array in order and compares names ignoring
 * ASCII case; Get wraps Find and throws for an unknown name. Build either creates the fields on an
 * empty table or reshapes a table that already has fields through a save-and-load round trip, then
 * puts the fields into schema order. HasSchemaFields reports whether a table already holds each
 * schema field with the schema's type. Password returns either the caller's machine key or the key
 * that tableKey gives for KeyName.
 */
#include "store/catalogue/TTableSchema.h"

#include <array>
#include <stdexcept>

#include "crypto/TableKeys.h"
#include "store/TCustomMemTable.h"

namespace tonvel {

namespace {

// D and C are short aliases for the two field kinds used below, fkData and fkInternalCalc, so each
// entry stays compact.
constexpr TFieldKind D = fkData;
constexpr TFieldKind C = fkInternalCalc;

// Each entry reads type, name, size and kind. Size is non-zero only for string fields, e.g. 50 for
// ContactName and 20000 for XmlData. The order of the list is the order Build gives the fields.
constexpr TSchemaField UserFields[] = {
    {ftInteger, "CDo", 0, D},          {ftLargeint, "UserID", 0, D},   {ftString, "ContactName", 50, D},
    {ftString, "Company", 200, D},     {ftString, "Address", 200, D},  {ftString, "Username", 50, D},
    {ftString, "Password", 50, D},     {ftDateTime, "LastLogin", 0, D}, {ftInteger, "LoginCount", 0, D},
    {ftString, "XmlData", 20000, D},
};

constexpr TSchemaField RabatFields[] = {
    {ftInteger, "CDo", 0, D},   {ftInteger, "Type", 0, D},   {ftString, "Abbr", 30, D}, {ftString, "Text", 30, D},
    {ftInteger, "Index", 0, D}, {ftCurrency, "Rabat", 0, D}, {ftInteger, "Deal", 0, D},
};

// ID is an auto-increment field and the only index field of vtBackup and vtHistory; OrderTypeText
// is the only field of kind C here.
constexpr TSchemaField BackupFields[] = {
    {ftAutoInc, "ID", 0, D},           {ftInteger, "CDo", 0, D},           {ftLargeint, "UserID", 0, D},
    {ftInteger, "OrderType", 0, D},    {ftInteger, "ItemCount", 0, D},     {ftDateTime, "LastUpdate", 0, D},
    {ftCurrency, "OrderPrice", 0, D},  {ftString, "OrderTypeText", 50, C}, {ftString, "Description", 200, D},
    {ftString, "FileName", 200, D},    {ftString, "Company", 200, D},      {ftString, "Address", 200, D},
};

constexpr TSchemaField HistoryFields[] = {
    {ftAutoInc, "ID", 0, D},          {ftInteger, "CDo", 0, D},          {ftLargeint, "UserID", 0, D},
    {ftInteger, "ItemCount", 0, D},   {ftDateTime, "Created", 0, D},     {ftCurrency, "OrderPrice", 0, D},
    {ftString, "OrderNumber", 20, D}, {ftString, "Description", 200, D}, {ftString, "FileName", 200, D},
    {ftString, "Company", 200, D},    {ftString, "Address", 200, D},
};

constexpr TSchemaField AltUnitFields[] = {
    {ftInteger, "Cis", 0, D}, {ftInteger, "UnitID", 0, D}, {ftString, "UnitZkr", 30, D},
    {ftFloat, "UnitRatio", 0, D}, {ftFloat, "UnitWeight", 0, D},
};

// vtBarcode is the only schema whose two index field lists differ: one is Cis;UnitID and the other
// is EAN.
constexpr TSchemaField BarcodeFields[] = {
    {ftInteger, "Cis", 0, D}, {ftInteger, "UnitID", 0, D}, {ftString, "EAN", 30, D},
};

// Fields of kind D and kind C are mixed freely in this list. Build keeps this exact order, so
// inserting a field shifts the position of every field after it.
constexpr TSchemaField ProductFields[] = {
    {ftInteger, "Cis", 0, D},
    {ftInteger, "CID", 0, C},
    {ftInteger, "CDo", 0, D},
    {ftInteger, "Kod", 0, D},
    {ftInteger, "Druh", 0, D},
    {ftInteger, "Znacka", 0, D},
    {ftInteger, "Skupina", 0, D},
    {ftInteger, "Baleni", 0, D},
    {ftInteger, "Paleta", 0, D},
    {ftInteger, "Flagy", 0, D},
    {ftString, "Naz", 300, D},
    {ftString, "Zkr1", 30, D},
    {ftString, "Zkr2", 30, D},
    {ftCurrency, "Hmotnost", 0, D},
    {ftCurrency, "Mnoz", 0, C},
    {ftCurrency, "DPH", 0, D},
    {ftString, "Zkr", 30, C},
    {ftString, "Dod", 30, C},
    {ftString, "EAN", 30, C},
    {ftString, "AkceText", 300, C},
    {ftString, "ErrorText", 300, C},
    {ftCurrency, "Body", 0, C},
    {ftCurrency, "Disp", 0, C},
    {ftCurrency, "Cena", 0, C},
    {ftCurrency, "Cena1", 0, C},
    {ftCurrency, "Cena2", 0, C},
    {ftCurrency, "CenaX1", 0, C},
    {ftCurrency, "CenaX2", 0, C},
    {ftLargeint, "RID_AS", 0, C},
    {ftCurrency, "Cena_AS", 0, C},
    {ftCurrency, "CenaDPH", 0, C},
    {ftInteger, "PriceGroupId", 0, C},
    {ftByte, "PriceCalcType", 0, C},
    {ftInteger, "FinalPriceType", 0, C},
    {ftLargeint, "ActionRID", 0, C},
    {ftInteger, "ActionType", 0, C},
    {ftInteger, "ActionFlags", 0, C},
    {ftInteger, "CommonFlags", 0, C},
    {ftLargeint, "DiscountRID", 0, C},
    {ftInteger, "DiscountFlags", 0, C},
    {ftCurrency, "BaseDiscountLevel", 0, C},
    {ftCurrency, "AddedDiscountLevel", 0, C},
    {ftBoolean, "FlagAkce", 0, C},
    {ftBoolean, "FlagMnoz", 0, C},
    {ftBoolean, "FlagSada", 0, C},
    {ftBoolean, "FlagZboZ", 0, C},
    {ftBoolean, "FlagPreO", 0, C},
    {ftBoolean, "FlagNewP", 0, D},
    {ftBoolean, "FlagVypr", 0, D},
    {ftCurrency, "PackagingFee", 0, C},
    {ftCurrency, "OrigFinalPrice", 0, C},
    {ftBoolean, "BudgetPriceAllowed", 0, C},
    {ftBoolean, "BudgetPriceApplied", 0, C},
    {ftCurrency, "CenaV1", 0, D},
    {ftCurrency, "CenaV3", 0, D},
    {ftCurrency, "CenaV12", 0, D},
    {ftCurrency, "CenaV13", 0, D},
    {ftCurrency, "CenaMin", 0, D},
    {ftCurrency, "CenaSPD", 0, D},
    {ftBoolean, "FlagFZor", 0, D},
    {ftBoolean, "FlagFDen", 0, D},
    {ftBoolean, "FlagTelO", 0, D},
    {ftBoolean, "VyprSKL_SBB", 0, D},
    {ftInteger, "SKL_SBB", 0, D},
};

// vtProdSale and vtProdSaleItem share the ProdSaleKey key name and most of their fields; the item
// rows drop Name1 and Name2 and add Cis, Qty and Price.
constexpr TSchemaField ProdSaleFields[] = {
    {ftLargeint, "RID", 0, D},     {ftInteger, "CDo", 0, D},      {ftInteger, "CSkl", 0, D},
    {ftString, "Name1", 60, D},    {ftString, "Name2", 60, D},    {ftSmallint, "TypAkce", 0, D},
    {ftSmallint, "SlevaCDS", 0, D}, {ftCurrency, "MinValue", 0, D}, {ftBoolean, "IsSleva", 0, D},
    {ftBoolean, "IsFinal", 0, D},  {ftDate, "DatumOd", 0, D},     {ftDate, "DatumDo", 0, D},
};

constexpr TSchemaField ProdSaleItemFields[] = {
    {ftLargeint, "RID", 0, D},      {ftInteger, "Cis", 0, D},       {ftInteger, "CDo", 0, D},
    {ftInteger, "CSkl", 0, D},      {ftInteger, "Qty", 0, D},       {ftCurrency, "Price", 0, D},
    {ftSmallint, "TypAkce", 0, D},  {ftSmallint, "SlevaCDS", 0, D}, {ftCurrency, "MinValue", 0, D},
    {ftBoolean, "IsSleva", 0, D},   {ftBoolean, "IsFinal", 0, D},   {ftDate, "DatumOd", 0, D},
    {ftDate, "DatumDo", 0, D},
};

constexpr TSchemaField ProdTextFields[] = {
    {ftInteger, "Cis", 0, D}, {ftInteger, "Typ", 0, D}, {ftString, "Zkr", 12, D},
    {ftString, "Text", 30, D}, {ftString, "Desc", 60, D},
};

constexpr TSchemaField SupplierFields[] = {
    {ftInteger, "CDo", 0, D}, {ftInteger, "Body", 0, D}, {ftString, "Zkr", 30, D}, {ftString, "Naz", 300, D},
};

// Status is the only field of kind C; all the others are data fields.
constexpr TSchemaField ActionSetFields[] = {
    {ftLargeint, "RID", 0, D},      {ftLargeint, "ActionRID", 0, D}, {ftBoolean, "ForPreOrder", 0, D},
    {ftBoolean, "IsSuperSale", 0, D}, {ftDate, "DateFrom", 0, D},    {ftDate, "DateTo", 0, D},
    {ftString, "Name1", 60, D},     {ftString, "Name2", 60, D},      {ftString, "Descr", 200, D},
    {ftInteger, "Flags", 0, D},     {ftInteger, "SaleBy", 0, D},     {ftInteger, "UnitID", 0, D},
    {ftInteger, "Status", 0, C},
};

// Total, Status and Descr are of kind C; RID, Qty and Sale are data fields.
constexpr TSchemaField ActionSetSaleFields[] = {
    {ftLargeint, "RID", 0, D}, {ftCurrency, "Qty", 0, D},   {ftCurrency, "Sale", 0, D},
    {ftCurrency, "Total", 0, C}, {ftInteger, "Status", 0, C}, {ftString, "Descr", 300, C},
};

constexpr TSchemaField ActionSetItemFields[] = {
    {ftLargeint, "RID", 0, D},     {ftInteger, "Cis", 0, D},      {ftCurrency, "Price", 0, D},
    {ftCurrency, "BasePrice", 0, C}, {ftCurrency, "Cena", 0, C},  {ftCurrency, "Mnoz", 0, C},
    {ftCurrency, "Disp", 0, C},    {ftInteger, "UnitQty", 0, C},  {ftInteger, "UnitCoef", 0, C},
    {ftInteger, "ValidQty", 0, C}, {ftString, "Unit", 30, C},     {ftString, "Zkr", 30, C},
    {ftString, "Naz", 300, C},
};

// Like ActionSetFields without IsSuperSale, plus HitCount, Total and Qty; Qty comes last although
// it is a data field.
constexpr TSchemaField GoodsFreeFields[] = {
    {ftLargeint, "RID", 0, D},    {ftLargeint, "ActionRID", 0, D}, {ftBoolean, "ForPreOrder", 0, D},
    {ftDate, "DateFrom", 0, D},   {ftDate, "DateTo", 0, D},        {ftString, "Name1", 60, D},
    {ftString, "Name2", 60, D},   {ftString, "Descr", 200, D},     {ftInteger, "Flags", 0, D},
    {ftInteger, "SaleBy", 0, D},  {ftInteger, "UnitID", 0, D},     {ftInteger, "HitCount", 0, C},
    {ftInteger, "Status", 0, C},  {ftCurrency, "Total", 0, C},     {ftCurrency, "Qty", 0, D},
};

constexpr TSchemaField GoodsFreeGiftFields[] = {
    {ftLargeint, "RID", 0, D}, {ftInteger, "Cis", 0, D},  {ftInteger, "Qty", 0, D},
    {ftCurrency, "Price", 0, D}, {ftCurrency, "Cena", 0, C}, {ftCurrency, "Mnoz", 0, C},
    {ftCurrency, "Disp", 0, C}, {ftString, "Zkr", 30, C},  {ftString, "Naz", 300, C},
};

constexpr TSchemaField GoodsFreeItemFields[] = {
    {ftLargeint, "RID", 0, D},     {ftInteger, "Cis", 0, D},      {ftInteger, "Qty", 0, D},
    {ftCurrency, "Cena", 0, C},    {ftCurrency, "Mnoz", 0, C},    {ftCurrency, "Disp", 0, C},
    {ftInteger, "UnitQty", 0, C},  {ftInteger, "UnitCoef", 0, C}, {ftInteger, "ValidQty", 0, C},
    {ftString, "Unit", 30, C},     {ftString, "Zkr", 30, C},      {ftString, "Naz", 300, C},
};

using O = TTableOrigin;
// The std::array size must equal the number of entries below, 17. An extra initializer fails to
// compile, and a larger size would add value-initialized entries that All and Find would also
// walk.
constexpr std::string_view MK = TTableSchema::MachineKeyName;

// Local tables first, then the server-fed ones in the order the client opens them.
constexpr std::array<TTableSchema, 17> Schemas = {{
    {"vtUser", "User", MK, O::toLocal, "CDo;UserID", "CDo;UserID", UserFields},
    {"vtRabat", "Rabat", MK, O::toLocal, "CDo;Type;Index", "CDo;Type;Index", RabatFields},
    {"vtBackup", "OrderBackup", "LocalOrderKey", O::toLocal, "ID", "ID", BackupFields},
    {"vtHistory", "OrderHistory", "LocalOrderKey", O::toLocal, "ID", "ID", HistoryFields},
    {"vtAltUnit", "AltUnit", "AltUnitKey", O::toServer, "Cis;UnitID", "Cis;UnitID", AltUnitFields},
    {"vtBarcode", "Barcode", "BarcodeKey", O::toServer, "Cis;UnitID", "EAN", BarcodeFields},
    {"vtProdSale", "ProdSale", "ProdSaleKey", O::toServer, "TypAkce;DatumOd;DatumDo;RID",
     "TypAkce;DatumOd;DatumDo;RID", ProdSaleFields},
    {"vtProdSaleItem", "ProdSaleItem", "ProdSaleKey", O::toServer, "Cis;TypAkce;DatumDo;RID;Qty",
     "Cis;TypAkce;DatumDo;RID;Qty", ProdSaleItemFields},
    {"vtSupplier", "Supplier", "SupplierKey", O::toServer, "CDo", "CDo", SupplierFields},
    {"vtProduct", "Product", "ProductKey", O::toServer, "Cis", "Cis", ProductFields},
    {"vtActionSet", "ActionSet", "ActionSetKey", O::toServer, "DateTo;DateFrom;Name1;Name2",
     "DateTo;DateFrom;Name1;Name2", ActionSetFields},
    {"vtActionSetSale", "ActionSetSale", "ActionSetKey", O::toServer, "RID;Qty", "RID;Qty", ActionSetSaleFields},
    {"vtActionSetItem", "ActionSetItem", "ActionSetKey", O::toServer, "RID;Naz", "RID;Naz", ActionSetItemFields},
    {"vtGoodsFree", "GoodsFree", "GoodsFreeKey", O::toServer, "DateTo;DateFrom;Name1;Name2",
     "DateTo;DateFrom;Name1;Name2", GoodsFreeFields},
    {"vtGoodsFreeGift", "GoodsFreeGift", "GoodsFreeKey", O::toServer, "RID;Naz", "RID;Naz", GoodsFreeGiftFields},
    {"vtGoodsFreeItem", "GoodsFreeItem", "GoodsFreeKey", O::toServer, "RID;Naz", "RID;Naz", GoodsFreeItemFields},
    {"vtProdText", "ProdText", "ProdTextKey", O::toServer, "Cis", "Cis", ProdTextFields},
}};

// Folds only ASCII A–Z, so "VTUSER" matches "vtUser", but non-ASCII bytes must match exactly.
// Names of different lengths fail at once.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

} // namespace

// The span views the static Schemas array and stays valid for the whole program.
std::span<const TTableSchema> TTableSchema::All() { return Schemas; }

const TTableSchema* TTableSchema::Find(std::string_view name) {
  // The first schema in array order whose FileName or Member matches wins; nullptr means no match.
  for (const TTableSchema& s : Schemas)
    if (sameNameIgnoringCase(s.FileName, name) || sameNameIgnoringCase(s.Member, name)) return &s;
  return nullptr;
}

const TTableSchema& TTableSchema::Get(std::string_view fileName) {
  if (const TTableSchema* s = Find(fileName)) return *s;
  // Unlike Find, an unknown name throws std::invalid_argument with the name quoted, e.g. Unknown
  // table "vtFoo".
  throw std::invalid_argument("Unknown table \"" + std::string(fileName) + "\"");
}

std::string TTableSchema::Password(std::string_view machineKey) const {
  // A schema that uses the machine key returns the caller's machineKey unchanged; all other
  // schemas ignore it.
  if (UsesMachineKey()) return std::string(machineKey);
  return tableKey(KeyName);
}

const TSchemaField* TTableSchema::FindField(std::string_view name) const {
  // A linear search by name that ignores ASCII case; it returns nullptr when the schema has no
  // such field.
  for (const TSchemaField& f : Fields)
    if (sameNameIgnoringCase(f.Name, name)) return &f;
  return nullptr;
}

void TTableSchema::Build(TCustomMemTable& table) const {
  // A table with no fields has no earlier field objects to preserve, so the fields are created on
  // the table itself in loop order, and no reordering follows.
  if (table.FieldCount() == 0) {
    table.Close();
    for (const TSchemaField& f : Fields) table.CreateField(f.Type, f.Name, f.Size, f.Kind, false, false, {}, {}, 1);
    table.SetIndexFieldNames(SchemaIndex);
    table.Open();
    return;
  }
  // A table that had another structure takes the new one through the
  // storage format, so the field objects it handed out stay valid.
  TCustomMemTable fresh;
  // fresh holds only the schema's fields and no records; its saved bytes carry that structure into
  // table.
  for (const TSchemaField& f : Fields) fresh.CreateField(f.Type, f.Name, f.Size, f.Kind, false, false, {}, {}, 1);
  fresh.Open();
  // LoadFromBytes works on the caller's own table object, so references to table held elsewhere
  // keep pointing at it.
  table.LoadFromBytes(fresh.SaveToBytes());
  // Field objects kept from the earlier structure keep their old places:
  // put every field back into the schema's order.
  for (size_t i = 0; i < Fields.size(); ++i) {
    // Example: Cis is Fields[0] in ProductFields, so SetIndex(0) puts it first whatever place it
    // had after loading.
    TField& field = table.FieldByName(Fields[i].Name);
    field.SetIndex(static_cast<int>(i));
    // Every field ends hidden, writable and tagged 1; a grid layout applied later makes its own
    // columns visible again through RestoreField.
    field.SetVisible(false);
    field.SetReadOnly(false);
    field.SetTag(1);
  }
  // The index field list is set last, once every schema field exists in table.
  table.SetIndexFieldNames(SchemaIndex);
}

// Only the schema's own fields are checked, and extra fields in the table are ignored. A missing
// field gives false, and so does a field whose DataType differs, such as ftInteger where the
// schema says ftLargeint. Sizes and kinds are not compared.
bool TTableSchema::HasSchemaFields(const TCustomMemTable& table) const {
  for (const TSchemaField& f : Fields) {
    const TField* field = table.FindField(f.Name);
    if (!field || field->DataType() != f.Type) return false;
  }
  return true;
}

} // namespace tonvel
