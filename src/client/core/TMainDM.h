#pragma once
// The central data module: exactly one exists for the life of the process.
// It owns the settings, the login state, every table, both server
// connections and the inactivity timer; windows and the batch mode call its
// operations and never keep business data of their own.
//
// Throws: the constructor propagates only failures of the key file; every
// user operation catches its own errors and reports them through the
// message-dialog convention.

#include "client/core/DataTables.h"
#include "client/core/GlobalConfig.h"
#include "client/server/LoginParams.h"
#include "client/catalogue/ProductColumns.h"
#include "client/server/RequestType.h"
#include "client/catalogue/TFilter.h"
#include "client/server/TSession.h"
#include "client/catalogue/TZbo.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Launcher.h"
#include "common/XdgOpenLauncher.h"
#include "common/ProgressSink.h"
#include "remote/channel/TRemoteService.h"
#include "remote/contracts/FunctionTransport.h"
#include "remote/contracts/TB2BService_Proxy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tonvel {

class TPriceCalculation;

// The sort order of the catalogue.
enum TSearchBy : int32_t { SearchByZkr1, SearchByZkr2, SearchByNaz, SearchByEAN };

class TMainDM : public TDataTables {
public:
  // Seconds of the inactivity timer after which an online login ends.
  static constexpr int32_t AutoLogoutSeconds = 5400;

  TMainDM();  // DataModuleCreate
  ~TMainDM(); // DataModuleDestroy
  TMainDM(const TMainDM&) = delete;
  TMainDM& operator=(const TMainDM&) = delete;

  // Built-in addresses of the distributor's services (reserved names that
  // never resolve: a real installation sets its server).
  static constexpr const char* DefaultServerURL = "https://b2b.tonvel.invalid:1225/TonvelTARVO/bin";
  static constexpr const char* DefaultDocServerURL = "https://doc.tonvel.invalid:1224/TonvelDocServer/bin";

  // Process-wide state kept by the data module.
  std::unique_ptr<TpGlobalConfig> GlobalConfig;
  std::string MachineKey;
  TLoginParams LoginParams;
  TSystemInfo SystemInfo;
  bool LoggedIn = false;
  bool ProfileActive = false;
  bool UpdatePending = false;
  std::string PendingUpdateFile;
  // Set when an operation asked the program to end (a downloaded update).
  bool TerminateRequested = false;
  std::function<void()> OnTerminate;
  // How long operations are shown; the windows install theirs.
  std::shared_ptr<ProgressSink> Progress = std::make_shared<NullProgressSink>();

  int32_t Ticker = 0;
  DateTime FTimeStamp;
  std::string Operation;
  bool AlertDisabled = false;
  std::function<void()> OnRefreshTotal;
  std::function<void()> OnRefreshForm;
  std::function<void()> OnDataReset;
  int64_t PreOrderID = 0;
  std::string PreOrderName;
  bool PreOrderMode = false;
  int64_t DataChangeID = 0;
  int64_t TotalChangeID = 0;
  int64_t BackupChangeID = 0;

  const DateTime& TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(DateTime value) { FTimeStamp = value; }

  // One tick of the 1-second main timer.
  void MainTimerTimer();
  // True when logged in online; otherwise shows the warning and returns false.
  bool CheckLogin();
  void RefreshForm();
  void DoOnDataReset();
  void DoOnRefreshTotal();
  void ResetChangeID();
  // Online -> not logged in; the profile stays.
  void DisconnectUser();

  std::string ConfigFileName() const;

  // Writes the chosen local tables (User and Rabat with the machine key).
  void SaveTables(TTableList tables);
  // Empties the cart and zeroes the change counters.
  void ResetOrderData();

  // The two server connections.
  TRemoteService& RemoteService() { return *FRemoteService; }
  TRemoteService& DocumentService() { return *FDocumentService; }
  // The B2B connection's address; "<not assigned>" without a connection.
  std::string ServerURL() const;
  // An empty value means DefaultServerURL.
  void SetServerURL(const std::string& url);
  const std::string& DocServerURL() const { return FDocServerURL; }
  void SetDocServerURL(const std::string& url);
  // Applies the TLS settings (extra CA, untrusted authorities) to both connections.
  void ApplyChannelSettings();
  // The identity headers of every B2B request.
  void OnServiceOpenConnection(HttpHeaders& headers) const;
  void OnServiceProgress(ProgressType type, ProgressDirection direction, int64_t transferred, int64_t total);
  void ShowProgress(bool cursorOnly);
  void CloseProgress();
  void RequestTerminate();

  // One call of the ordering service: progress, the uniform dialogs on
  // failure, log-out when the server refuses the login, and the update
  // download when the server demands one. True when the server reported
  // success. The request type must match the structures.
  bool InvokeRequest(TRequestType type, const Struct<tvRTLoginRequest>& request, Struct<tvRTLoginResponse>& response,
                     bool silent = false);
  bool InvokeRequest(TRequestType type, const Struct<tvRTGetDataRequest>& request,
                     Struct<tvRTGetDataResponse>& response, bool silent = false);
  bool InvokeRequest(TRequestType type, const Struct<tvRTFetchNextRequest>& request,
                     Struct<tvRTFetchNextResponse>& response, bool silent = false);
  bool InvokeRequest(TRequestType type, const Struct<tvRTGetDocListRequest>& request,
                     Struct<tvRTGetDocListResponse>& response, bool silent = false);
  bool InvokeRequest(TRequestType type, const Struct<tvRTGetDocumentRequest>& request,
                     Struct<tvRTGetDocumentResponse>& response, bool silent = false);
  bool InvokeRequest(TRequestType type, const Struct<tvRTUpdateOrderRequest>& request,
                     Struct<tvRTUpdateOrderResponse>& response, bool silent = false);
  bool InvokeRequest(TRequestType type, const Struct<tvRTSaveOrderRequest>& request,
                     Struct<tvRTSaveOrderResponse>& response, bool silent = false);
  bool InvokeRequest(TRequestType type, Struct<tvRTGetUpdateResponse>& response, bool silent = false);

  // Full log-out: session, login parameters and state; profiles, discounts
  // and the cart stay.
  void ResetUserLogin();

  // ---- Session, profiles and login ----

  // The flat session values, the login answer's session data (never absent
  // once InitSessionCache ran) and what the login answer said besides.
  TSession Session;
  Struct<tvRTSessionData> SessionData;
  Currency OverdueTotal;
  bool ServerTestMode = false;
  // The data check's two ways: the full database download (ProcessGetData
  // unless a replacement is set) and the online recalculation of the cart
  // (nothing until one is set).
  std::function<bool()> OnDataCheckDownload;
  std::function<bool()> OnDataCheckRecalc;

  // Applies a successful login answer: open invoices, discounts, session,
  // profile row and default profile; saves "User" and "Rabat". Throws what
  // the table engine throws for a damaged data set (before anything else
  // changed) and std::runtime_error when a table cannot be written.
  void UpdateSession(tvRTSessionData& ASessionData);
  // Restores the stored profile of LoginParams (CDo, UserID), offline.
  void InitSession();
  // Session from SessionData (an empty SessionData when there is none).
  void InitSessionCache();
  // vtSaldo from the answer's invoice data set (empty without one).
  void InitSaldo(const tvRTSessionData& ASessionData);
  // The customer's (and head office's and everyone's) rows of vtRabat from
  // the answer's discount data set.
  void UpdateRabat(const tvRTSessionData& ASessionData);
  // Drops the discount and invoice data sets from the session data.
  static void ShrinkSessionData(tvRTSessionData& ASessionData);
  // The full download when the product database is not fresh, else the
  // online recalculation of the cart.
  void CheckData();
  // True when DBDir + "Product" was written today and fewer than
  // fClientDataLife whole minutes before `now`.
  bool IsProductDataFresh(DateTime now) const;
  // The start-up restore: the profile of the cart backup (when one was
  // found) or the default profile of the settings, then InitSession.
  void RestoreDefaultProfile(bool backupFound = false, int32_t backupCDo = 0, int64_t backupUserID = 0);
  // The login exchange; true when the server accepted the login.
  bool ProcessLogin();
  // Applies the server part of a login answer (settings, test mode, system
  // message, overdue notice).
  void ProcessLoginResponse(const tvRTLoginResponse& response);

  // ---- Database download, customer list, documents ----
  // The opener of document copies and web addresses (tests install a
  // recording one).
  std::shared_ptr<Launcher> AppLauncher = std::make_shared<XdgOpenLauncher>();
  // True when the server said that no page follows the customer rows loaded.
  bool vtCustomerEOF = false;
  // Contact name and login-type text of the user the header shows; the
  // customer list refreshes them from every answer.
  std::string HeaderContact;
  std::string HeaderLoginType;

  // Downloads the goods database, replaces its table files in DBDir and
  // reopens the tables. True when stored and reopened.
  bool ProcessGetData();
  // Positions vtProduct on product `Cis` (stays put when absent).
  bool SyncProduct(int32_t Cis, bool AInitZbo);
  // Positions vtProductLink on product `Cis` by key, with or without the
  // pricing handler; `AForce` searches even when already there.
  bool SyncProductLink(int32_t Cis, bool AInitZbo, bool ACalcFields, bool AForce);

  // One page of the server's customer list into vtCustomer: a new list
  // (`FetchNext` false) or the page after the rows loaded. FieldName is
  // "Fir", "Zkr" or "ICO"; FromValue and PrimaryKey may be Null.
  bool ProcessGetBazList(const std::string& FieldName, const std::string& FulltextKey, const Variant& FromValue,
                         const Variant& PrimaryKey, bool FetchNext);

  // Document kinds of the document requests.
  static constexpr int32_t DocTypeOrders = 1;
  static constexpr int32_t DocTypeInvoices = 2;
  static constexpr int32_t DocTypeStatement = 101;
  static constexpr int32_t DocTypeOpenInvoices = 102;
  // Orders or invoices of a period into vtDocList (cursor on the last row),
  // or the open invoices into vtSaldo; false (with an information dialog)
  // for an empty list.
  bool ProcessGetDocList(int32_t DocType, DateTime DateFrom, DateTime DateTo);
  // Fetches a printed copy into the user's private folder below the
  // temporary one and opens it; from a server whose certificate was not
  // verified only a document type is opened.
  bool ProcessGetDocument(int32_t DocType, int32_t DocVariant, int64_t DocRID);
  // Opens a file or web address in its associated application; with
  // `Alert` a failure shows its error dialog.
  bool OpenShellDocument(const std::string& Path, bool Alert);
  // The user's temporary folder (TMPDIR, else /tmp), ending in '/'.
  static std::string TempFolder();

  // ---- Catalogue and pricing ----

  // The product record of the row most recently loaded (InitZbo).
  TZbo Zbo;
  // Warehouse whose stock the catalogue shows and prices by; the main
  // window picks it with SkladChanged.
  int32_t CurrentStockID = 0;
  std::string CurrentStockName;
  std::string CurrentStockField;
  // Column shown as the product's short code.
  std::string ZkrFieldName = "Zkr2";
  // Order totals the pricing reads: the order at base prices over the
  // available pieces, and the packaging surcharge rate in per cent.
  Currency BaseTotalAvail;
  Currency PackagingRate;
  TSearchBy SearchBy = SearchByNaz;
  // The product columns of each view, looked up once.
  TProductColumnCache ProductColumns;

  // Loads the product record from the data set's current row; the static
  // columns only when the row is another product than the one loaded.
  void InitZbo(TCustomMemTable& DataSet);
  // Edit bookkeeping of vtProduct and vtProductOrder: the quantities before
  // the edit, and the running order total at base prices after it.
  void DoProductAfterEdit(TCustomMemTable& DataSet);
  void DoProductBeforePost(TCustomMemTable& DataSet);
  // The calculated-field handler of the product views: the price calculation.
  void DoCalcFields(TCustomMemTable& DataSet);
  // The product flags (action set, goods-free, action, pre-order) of every
  // product, from Flagy and the session.
  void InitProductFlags();
  void DoCalcProductFlags(TCustomMemTable& DataSet);
  // Sale items of a product: positions on the first one (of a type, still
  // valid today, when TypAkce > 0), then steps with SaleItemDoNext.
  void InitSaleItemKey(int32_t Cis, int32_t TypAkce);
  bool SaleItemDoNext(int32_t Cis, int32_t TypAkce);
  // True when the product has a sale item of that type with that action
  // number (any, for RID 0).
  bool CheckValidSaleItem(int32_t Cis, int32_t TypAkce, int64_t RID);
  // Status pictures and hints of the catalogue and cart grids.
  void OnCalcImageIndex(TCustomMemTable& DataSet, std::string_view ColumnName, int& ImageIndex);
  std::string GetGridCellHint(TCustomMemTable& DataSet, std::string_view ColumnName, const std::string& ColumnHint);
  void SortChanged(TSearchBy ASearchBy);
  // Picks the warehouse whose stock column `FieldName` names (throws
  // std::invalid_argument for an unknown one).
  void SkladChanged(const std::string& FieldName);
  // Reopens the product tables after a download and puts the cart back.
  void RefreshData();
  // Asks for a full local recalculation: rows priced by the server before
  // now get local prices again.
  void UpdateChangeID();

  // ---- Product filters and database export ----

  // The switches of the goods filter.
  TFilter Filter;
  // Builds the filter expression from Filter and the session and applies
  // it to vtProduct.
  void ProcessFilters();
  // Writes the rows of vtProduct, in their current order and filter, to a
  // delimited text file. True when the file was written; every failure is
  // reported through the dialogs.
  bool ExportDatabase(int32_t ExportType, int32_t ExportFormat, int32_t ExportSource, int32_t ExportLineType,
                      bool ExportHeader, bool ForceUTF, const std::string& FileName);



private:
  void DataModuleCreate();
  void DataModuleDestroy();
  void CreateRemoteServices();
  bool Invoke(TRequestType type, const std::function<Struct<tvRTServiceResult>()>& call, bool silent);
  void DownloadUpdate(TRequestType interruptedRequest);
  void LaunchPendingUpdate();

  std::unique_ptr<TPriceCalculation> FPriceCalculation;
  std::unique_ptr<TRemoteService> FRemoteService;
  std::unique_ptr<TRemoteService> FDocumentService;
  std::unique_ptr<FunctionTransport> FB2BTransport;
  std::unique_ptr<TB2BService_Proxy> FB2BProxy;
  std::string FDocServerURL = DefaultDocServerURL;
  bool FProgressVisible = false;
  std::string FUpdatePassword;
  std::string FUpdateParams;
  std::string FUpdateMessage;
};

} // namespace tonvel
