// The demo server with the generated sample data: every demo account logs
// in as the client expects, and the goods tables, prices and documents come
// from the data set.

#include "DemoServerFixture.h"
#include "crypto/TableKeys.h"
#include "StreamProbe.h"
#include "demo-server/data/DemoDataset.h"
#include "demo-server/server/DatasetServiceData.h"
#include "remote/contracts/ContractHelpers.h"

namespace tonvel::testing {
namespace {

// Runs the shared server fixture on data generated by DemoDataset instead of the tiny test set.
// The dataset and its table cache are built once per suite and shared by every test, while the
// base fixture still starts a fresh server for each test.
class DatasetServerTest : public DemoServerFixture {
protected:
  // The table keys are built before the dataset is constructed. The dataset uses its own minimum
  // product count.
  static void SetUpTestSuite() {
    BuildTableKeys(TONVEL_KEYS_FILE);
    DemoDatasetOptions options;
    options.ProductCount = DemoDataset::MinProducts;
    dataset_ = std::make_unique<DemoDataset>(options);
    cache_ = std::make_unique<TempFolder>();
  }
  // Releases the suite-wide dataset and cache folder after the last test of the suite.
  static void TearDownTestSuite() {
    dataset_.reset();
    cache_.reset();
  }
  // Called by the fixture's startServer on every start and directly by some tests. Each call
  // builds a DatasetServiceData over the same dataset and the same "tables" folder in the suite
  // cache, which CachedTableFilesKeepTheirTimes relies on.
  DemoServiceData makeData() override { return DatasetServiceData(*dataset_, cache_->path() / "tables"); }
  static const DemoDataset& dataset() { return *dataset_; }

  static inline std::unique_ptr<DemoDataset> dataset_;
  static inline std::unique_ptr<TempFolder> cache_;
};

// A staff account is any login type other than Customer. It must name a customer and its own user
// id, so it logs in for the first generated customer. A customer account sends 0 for both and gets
// its own CDo back.
TEST_F(DatasetServerTest, EveryDemoAccountLogsInWithItsNameAsPassword) {
  const std::int32_t someCustomer = dataset().Customers().front().CDo;
  for (const DemoAccount& a : dataset().Accounts()) {
    SCOPED_TRACE(a.Username);
    const bool staff = a.LoginType != DemoLoginType::Customer;
    // The username doubles as the password. A staff account sends {name, name, someCustomer,
    // a.UserID}; a customer account sends {name, name, 0, 0}.
    Credentials c{a.Username, a.Username, staff ? someCustomer : 0, staff ? a.UserID : 0};
    Struct<tvRTLoginResponse> response;
    const auto result = client().login(c, response);
    ASSERT_EQ(result->ResultType, tvResultType_Success) << result->ResultText;
    const tvRTSessionData& s = *response->SessionData;
    // The expected values mirror the choice made for the credentials: staff see the customer they
    // named, customers see themselves with user id 0.
    EXPECT_EQ(s.Customer->CDo, staff ? someCustomer : a.CDo);
    EXPECT_EQ(s.User->UserID, staff ? a.UserID : 0);
    EXPECT_EQ(s.User->LoginType, static_cast<std::int32_t>(a.LoginType));
    EXPECT_EQ(s.User->ContactName, a.ContactName);
    EXPECT_EQ(s.Stock->StockList[0].FieldName, "SKL_SBB");
    // ReadStream must parse the discount and invoice streams of every account without throwing.
    EXPECT_NO_THROW(ReadStream(s.Rabat->RabatDataSet->DataSetStream));
    EXPECT_NO_THROW(ReadStream(s.InvoiceBalance->InvoiceDataSet->DataSetStream));
  }
}

// Each of the three named accounts must carry the flag it is set up for. One response object is
// reused for all three logins.
TEST_F(DatasetServerTest, CustomerFlagsFollowTheDemoAccounts) {
  Struct<tvRTLoginResponse> response;
  ASSERT_EQ(client().login(Credentials{"demo", "demo"}, response)->ResultType, tvResultType_Success);
  EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_ExportDatabase));
  ASSERT_EQ(client().login(Credentials{"blokace", "blokace"}, response)->ResultType, tvResultType_Success);
  EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_OrderDisabled));
  ASSERT_EQ(client().login(Credentials{"bezakci", "bezakci"}, response)->ResultType, tvResultType_Success);
  EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_PromoDisabled));
}

// Before exportForAll, "ceny" has individual prices but no export right. After the switch, it and
// every customer account have the export flag, and "ceny" keeps its individual-price flag.
TEST_F(DatasetServerTest, ExportForAllGivesTheExportRightToEveryDemoCustomer) {
  Struct<tvRTLoginResponse> response;
  ASSERT_EQ(client().login(Credentials{"ceny", "ceny"}, response)->ResultType, tvResultType_Success);
  EXPECT_FALSE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_ExportDatabase));
  EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_CenyIndividual));

  ScenarioSwitches s;
  s.exportForAll = true;
  // setScenario acts on the running server, so the next login sees the change without a restart.
  setScenario(s);
  ASSERT_EQ(client().login(Credentials{"ceny", "ceny"}, response)->ResultType, tvResultType_Success);
  EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_ExportDatabase));
  EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_CenyIndividual))
      << "the account keeps its individual prices";
  for (const DemoAccount& a : dataset().Accounts()) {
    // Staff accounts are skipped because they cannot log in without naming a customer and a user
    // id.
    if (a.LoginType != DemoLoginType::Customer) continue;
    SCOPED_TRACE(a.Username);
    ASSERT_EQ(client().login(Credentials{a.Username, a.Username}, response)->ResultType, tvResultType_Success);
    EXPECT_TRUE(HasCustomerFlag(*response->SessionData->Customer, tvCustomerFlag_ExportDatabase));
  }
}

// Follows one "demo" session through GetData, UpdateOrder, GetDocList and GetDocument, checking
// each answer against the dataset.
TEST_F(DatasetServerTest, GoodsTablesPricesAndDocumentsComeFromTheDataSet) {
  const Credentials c = client().login("demo", "demo");
  Struct<tvRTGetDataRequest> request;
  c.fill(*request);
  Struct<tvRTGetDataResponse> data;
  ASSERT_EQ(client().b2b().GetData(request, data)->ResultType, tvResultType_Success);
  // Thirteen table files must come back with ids 0 to 12 in order. Files 0, 2 and 12 are compared
  // byte for byte with the dataset's encrypted files of those names.
  ASSERT_EQ(data->DataFiles.size(), 13u);
  const auto& encrypted = dataset().EncryptedFiles();
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(data->DataFiles[i].DataFileID, static_cast<tvDataFileID>(i));
  EXPECT_EQ(data->DataFiles[2].DataStream, encrypted.at("Product"));
  EXPECT_EQ(data->DataFiles[0].DataStream, encrypted.at("AltUnit"));
  EXPECT_EQ(data->DataFiles[12].DataStream, encrypted.at("GoodsFreeGift"));

  // Recalculation of every product: a price no higher than the base price.
  const DemoServiceData served = makeData();
  Struct<tvRTUpdateOrderRequest> order;
  c.fill(*order);
  order->StockID = DemoDataset::StockID;
  // Adds one order line per served product, in product order, each with quantity 1. The answer is
  // compared by index, so the server must keep that order.
  for (const ServiceProduct& p : served.products) order->Items.add().ID = p.cis;
  for (tvRTSaleItem& item : order->Items) item.Qty = Currency::fromInt(1);
  Struct<tvRTUpdateOrderResponse> priced;
  ASSERT_EQ(client().b2b().UpdateOrder(order, priced)->ResultType, tvResultType_Success);
  ASSERT_EQ(priced->Items.size(), served.products.size());
  for (std::size_t i = 0; i < served.products.size(); ++i) {
    EXPECT_EQ(priced->Items[i].PriceInfo->BasePrice, served.products[i].basePrice);
    // Every recalculated price may equal but never exceed the product's base price.
    EXPECT_LE(priced->Items[i].Price, served.products[i].basePrice);
  }

  Struct<tvRTGetDocListRequest> list;
  c.fill(*list);
  // Lists documents of type 2, the invoices, over the last 365 days.
  list->DocType = 2;
  list->DocDateFrom = DateTime::fromDays(DateTime::today().days() - 365);
  list->DocDateTo = DateTime::today();
  Struct<tvRTGetDocListResponse> invoices;
  ASSERT_EQ(client().b2b().GetDocList(list, invoices)->ResultType, tvResultType_Success);
  const StreamTable rows = ReadStream(invoices->DocListDataSet->DataSetStream);
  ASSERT_FALSE(rows.rows.empty()) << "the demo customer has invoices";
  Struct<tvRTGetDocumentRequest> copy;
  c.fill(*copy);
  copy->DocType = 2;
  // Takes the RID of the last listed row. std::stoll throws if the column does not hold a number,
  // and that fails the test.
  copy->DocRID = std::stoll(rows.value(rows.rows.size() - 1, "RID"));
  Struct<tvRTGetDocumentResponse> pdf;
  ASSERT_EQ(client().b2b().GetDocument(copy, pdf)->ResultType, tvResultType_Success);
  // rfind with position 0 returns 0 only when the bytes begin with the PDF header.
  EXPECT_EQ(text(pdf->DocumentDataStream).rfind("%PDF-1.4", 0), 0u);
}

// Builds the service data twice over the same cache folder. Each of the 13 table files must keep
// the same day in its file time and the same bytes across both builds.
TEST_F(DatasetServerTest, CachedTableFilesKeepTheirTimes) {
  const DemoServiceData first = makeData();
  const DemoServiceData second = makeData();
  ASSERT_EQ(first.tableFiles.size(), 13u);
  for (std::size_t i = 0; i < first.tableFiles.size(); ++i) {
    // Only the day part of the file time is compared.
    EXPECT_EQ(first.tableFiles[i].fileTime.days(), second.tableFiles[i].fileTime.days());
    EXPECT_EQ(first.tableFiles[i].bytes, second.tableFiles[i].bytes);
  }
}

} // namespace
} // namespace tonvel::testing
