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
#include "client/orders/TOrderParam.h"
#include "client/orders/DelimitedText.h"
#include "client/orders/TMergePreview.h"
#include "client/orders/TOrderTotals.h"
#include "client/orders/TSendAttempt.h"
#include "client/orders/TSendOrderDialog.h"
#include "client/orders/TpOrderHead.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Launcher.h"
#include "common/XdgOpenLauncher.h"
#include "common/ProgressSink.h"
#include "common/RequestRunner.h"
#include "remote/channel/TRemoteService.h"
#include "remote/contracts/FunctionTransport.h"
#include "remote/contracts/TB2BService_Proxy.h"
#include "store/FieldRef.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  // The name and password the program was started with (command line or
  // environment): offered again in the login window after a logout.
  std::string StartUsername, StartPassword;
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
  // Where server calls run (in place unless the windows install theirs).
  // Progress reports of a call reach `Progress` on the thread the call runs on.
  std::shared_ptr<RequestRunner> Runner = std::make_shared<InlineRequestRunner>();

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
  // (ProcessUpdateOrder unless a replacement is set).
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
  // True when the last CheckData needed a download and it failed: the
  // product data is missing or stale.
  bool DataDownloadFailed = false;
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

  // ---- Action sets and goods-free actions ----

  // The set and item, and the goods-free action and condition product, that
  // hold the product current in vtProduct (found by the last evaluation).
  TBookmark ActionSetBM, ActionSetItemBM, GoodsFreeBM, GoodsFreeItemBM;
  // Evaluates every valid set against the cart and writes the set prices of
  // reached variants into the cart lines; then refreshes the totals
  // (ARefreshTotal) and goes back to the set of the bookmarks (SetBM).
  void ActionSetInit(bool ARefreshTotal, bool SetBM);
  // Amount and status of the current variant; raises the set's status.
  void ActionSetRecalc();
  // Writes the current variant's set prices into the cart lines.
  void ActionSetUpdateItem();
  // Positions vtActionSetSale on the current set's last reached variant,
  // else its first.
  void ActionSetResetSale();
  // The condition text of the current variant.
  std::string GetActionSetDesc();
  // Evaluates every valid goods-free action (hits, status, amount).
  void GoodsFreeInit();
  void GoodsFreeRecalc();
  std::string GetGoodsFreeDesc();
  // The record filter of vtActionSet and vtGoodsFree: valid today, for this
  // customer, and of the current pre-order (or none).
  bool DoActionFilterRecord(TCustomMemTable& DataSet);

  // ---- Cart and totals ----

  // The order totals, refreshed by RefreshTotal; the pricing reads
  // BaseTotalAvail and PackagingRate of it.
  TOrderTotals Totals;
  // Takes the current line of vtProductOrder (FromOrder) or vtProduct out
  // of the cart; the server's prices for it are forgotten.
  void DeleteItem(bool FromOrder);
  // Pieces in the sale unit (1 piece, 2 package, 3 pallet) of the data
  // set's current product, at least 1. Throws TonvelError
  // "[GetSaleUnitQty] Invalid SaleUnitID!" for another unit.
  int32_t GetSaleUnitQty(int32_t UnitID, TCustomMemTable& DataSet);
  // The sale unit's name of the current set / goods-free action.
  std::string GetActionSetSaleUnit(bool Multiple);
  std::string GetGoodsFreeSaleUnit(bool Multiple);
  // "<lines> položek".
  std::string GetItemCountText();
  // Recomputes the totals when the cart changed since the last refresh (or
  // always with Force), saves the automatic backup and raises OnRefreshTotal.
  void RefreshTotal(bool Force);
  // Reprices every cart line against the current totals, then evaluates
  // the action sets and refreshes the totals. Force first discards the
  // prices the server set.
  void RecalcOrder(bool SetFirst, bool SetBM, bool Force);
  // Rounds the data set's current line up to whole packages where the
  // product or the customer requires it; true when it changed the line.
  bool RoundToWholePackages(TCustomMemTable& DataSet);
  // False (with the warning) when the discount budget is overdrawn or the
  // order is too small to use it.
  bool CheckSaleBudget();
  // False (with the warning) when the cart's piece counts do not fit the
  // order's 32-bit fields.
  bool CheckPieceCounts();

  // ---- Online recalculation and sending ----

  // The head of the order being sent, cleared before each send.
  TOrderParam OrderParams;
  // The order the server created on the last send, and when the cart was
  // last recalculated online.
  int64_t LastOrderRID = 0;
  std::string LastOrderNumber;
  DateTime LastRecalcTime;
  // The customer and address texts of the header; orders store them.
  std::string HeaderCompany;
  std::string HeaderAddress;

  // The cart is not empty, its lines belong to the chosen pre-order, and
  // (CheckBudget) the budget allows it; each failed check shows its dialog.
  bool CheckOrder(bool CheckBudget);
  bool CheckPreOrderItems();
  bool CheckPreOrderExist();
  void PreOrderInit(int64_t ID);
  // The online recalculation of the whole cart, or of vtProduct's current
  // row only (CurrentRec).
  bool ProcessUpdateOrder(bool CurrentRec);
  // Sends the cart as an order. The answer is the commit point: the order
  // is archived, the template kept or the draft dropped, and the cart
  // emptied before the confirmation shows and the document is fetched.
  // Without a usable answer after the request went out, the cart stays,
  // marked as possibly sent (HasPendingOrder).
  bool ProcessSaveOrder(bool KeepAsTemplate = false);
  void InitSaleItem(tvRTSaleItem& SaleItem, TCustomMemTable& DataSet);
  void AssignSaleItem(TCustomMemTable& DataSet, const tvRTSaleItem& SaleItem);
  // Fills the header texts from the loaded profile.
  void RefreshHeaderTexts();
  // How a send ended: sent now; found at the server from an earlier send
  // whose answer was lost (archived, cart emptied); not sent; or sent
  // without a usable answer, so nothing more may be sent until the server's
  // order list settles it.
  enum TSendResult { srNotSent, srSent, srAlreadyReceived, srOutcomeUnknown };
  // The whole send: an earlier unsettled send settled first, recalculation,
  // checks, the question, the send-order dialog, the request, the archive,
  // the template or the draft, and the emptied cart.
  TSendResult SendOrder(const std::string& OrderRef, TSendOrderDialog& Dialog);
  // Empties the cart and forgets the order state and the automatic backup.
  void ResetOrder();

  // How the last ordering-service request ended, as far as the client can
  // tell: answered (a success, a refusal or the server's error), never
  // delivered, or possibly received without a usable answer coming back.
  enum TRequestDelivery { rdAnswered, rdNotDelivered, rdOutcomeUnknown };
  TRequestDelivery LastRequestDelivery = rdAnswered;

  // ---- Orders whose send was not answered ----

  // An unattended job works on a cart of its own: it never writes or
  // deletes the window's automatic backup, and keeps its unanswered send
  // apart from the window's.
  bool UnattendedCart = false;
  // A send of this cart went out without a usable answer and is not settled yet.
  bool HasPendingOrder() const;
  // What the windows show while it is.
  static constexpr const char* PendingOrderNotice =
      "Odeslání objednávky server nepotvrdil, objednávka možná byla odeslána. Před dalším odesláním program "
      "ověří na serveru, zda dorazila.";
  // What the server's order list said of the unsettled send: no such send;
  // received (archived now, and the cart, still that order, emptied);
  // received while the cart has changed since (archived, the cart stays and
  // may be sent); not received (forgotten: the cart may be sent); the list
  // could not be had (nothing may be sent); or nothing is to be sent (the
  // customer said so, or the send is another customer's).
  enum TPendingResult { prNone, prReceived, prReceivedCartChanged, prNotReceived, prUnknown, prDeclined };
  TPendingResult ResolvePendingOrder();

  // ---- Saved orders ----

  // The draft the cart belongs to (0: none).
  int32_t CurrentBackupID = 0;
  // Who and when of the last order file loaded.
  int32_t LoadedOrderCustomerID = 0;
  int64_t LoadedOrderUserID = 0;
  DateTime LoadedOrderTime;
  static constexpr const char* QuickBackupFileName = "AutoBackup.txt";

  // Writes the cart as an order file in OrdersDir (atomically); an empty
  // FileName is made from the time stamp and OrderID. Throws
  // std::runtime_error when the file cannot be written.
  void SaveOrderData(int32_t OrderID, TOrderType OrderType, Currency& OrderTotal, std::string& FileName,
                     const std::string& OrderDesc);
  // The cart as a draft or template (file and index row); throws as
  // SaveOrderData or when the index cannot be written.
  void SaveOrderBackup(TOrderType OrderType, const std::string& OrderDesc, bool ResetOrderID);
  // The cart just sent, into the archive; throws as SaveOrderBackup.
  void SaveOrderHistory(const std::string& OrderDesc);
  // A sent order into the archive: an index row and a file of its own that
  // nothing else is ever written over. Throws as SaveOrderBackup.
  void ArchiveOrder(TpOrderHead Order);
  // The cart as an order record (no file written).
  TpOrderHead CartAsOrder(int32_t OrderID, TOrderType OrderType, const std::string& OrderDesc);
  // Writes the cart to the automatic backup when it changed; a failure is
  // reported and the program goes on.
  void SaveQuickBackup();
  // Removes a draft (a template only with Force), or with 0 and Force
  // every row, from the index. Order files stay.
  void DeleteBackup(int32_t OrderID, bool Force);
  // Merges an order file of OrdersDir into the cart; false (reported) when
  // it cannot be read.
  bool LoadOrderData(const std::string& FileName, TOrderType& OrderType, std::string& OrderDesc);
  bool LoadOrderBackup(int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc);
  bool LoadOrderHistory(int32_t AOrderID, TOrderType& OrderType, std::string& OrderDesc);
  bool LoadQuickBackup();
  // Deletes the automatic backup (when the user empties the cart).
  void DeleteQuickBackup();

  // ---- Merging files into the cart, import and export ----

  // What to do with a product already in the cart: ask, add, keep.
  enum TMergeDuplicates { MergeAsk, MergeAdd, MergeKeep };
  // Puts Qty of vtProductLink's current product into the cart (handler on
  // the link view), with a saved budget price when given. Returns why the
  // line was refused (a quantity or a sum the line cannot hold), empty when
  // it was merged; a refused line leaves the cart as it was.
  std::string MergeIntoCartRow(Currency Qty, std::optional<Currency> BudgetPrice, TMergeDuplicates Duplicates);
  // Previews of an import file and of a saved order file (in OrdersDir):
  // nothing enters the cart. Throw TonvelError for an unknown format or line
  // type and an unparsable order file, std::runtime_error for a file that
  // cannot be read.
  TMergePreview PreviewImportFile(int32_t ImportFormat, int32_t ImportLineType, bool ImportHeader,
                                  const std::string& FileName);
  TMergePreview PreviewOrderFile(const std::string& FileName);
  // Merges what the preview showed, every duplicate added (or kept); the
  // number of lines merged.
  int ApplyMergePreview(const TMergePreview& Preview, bool AddDuplicates);
  // Imports a delimited text file into the cart, asking about each product
  // already there; unknown lines go to the error log, which is shown. True
  // when a line with a positive quantity was taken.
  bool ImportOrder(int32_t ImportType, int32_t ImportFormat, int32_t ImportLineType, bool ImportHeader,
                   const std::string& FileName);
  // Writes OrdersDir + "ErrorLog.txt" in the ANSI code page; with Show the
  // warning and the log itself are shown.
  void WriteImportErrorLog(const std::vector<std::string>& Lines, bool Show);
  // Writes the cart (201), the selected draft (202) or sent order (203).
  bool ExportOrder(int32_t ExportType, int32_t ExportFormat, int32_t ExportSource, int32_t ExportLineType,
                   bool ExportHeader, bool ForceUTF, const std::string& FileName);



private:
  void DataModuleCreate();
  void DataModuleDestroy();
  void CreateRemoteServices();
  bool Invoke(TRequestType type, const std::function<Struct<tvRTServiceResult>()>& call, bool silent);
  void DownloadUpdate(TRequestType interruptedRequest);
  void LaunchPendingUpdate();

  void DoCalcActionSetSale(TCustomMemTable& DataSet);
  void DoCalcActionSetItem(TCustomMemTable& DataSet);
  void DoCalcGoodsFreeItem(TCustomMemTable& DataSet);
  void DoCalcGoodsFreeGift(TCustomMemTable& DataSet);
  // Positions vtProductLink on the action line's product for its
  // calculated fields; false (with the unknown-product name) when absent.
  bool SyncActionProduct(TCustomMemTable& DataSet, bool ACalcFields);
  // The counting columns of an action line from the product vtProductLink
  // holds: unit, quantities, what counts of `Available` pieces, stock.
  void FillActionLine(TCustomMemTable& DataSet, TCustomMemTable& Action, int32_t Available);
  // What the lines of the current action count: units (or their value at
  // the lines' prices), the fewest units of a line, and whether it has
  // lines; bookmarks of the action and line holding vtProduct's product.
  struct TActionCount {
    Currency Amount;
    int64_t MinQty = 0;
    bool Any = false;
  };
  TActionCount CountActionLines(TMemTable& Action, TMemTable& Lines, bool ByValue, TBookmark& ActionBM,
                                TBookmark& LineBM);
  // Grid pictures: an action line's stock and counting, a product row
  // (loaded into Zbo) by its column.
  void ActionItemImage(TCustomMemTable& DataSet, TCustomMemTable& Action, std::string_view ColumnName, int& ImageIndex);
  void ProductImage(std::string_view ColumnName, TCustomMemTable& DataSet, int& ImageIndex);

  // One line of an import file.
  struct TImportLine {
    int32_t LineNo = 0;
    std::string Raw;
    std::string Key;
    std::optional<Currency> Qty;
  };
  std::vector<TImportLine> ReadImportLines(int32_t ImportFormat, bool ImportHeader, const std::string& FileName);
  // The product an import key names (0: none); positions vtProductLink on it.
  int32_t FindImportProduct(int32_t ImportLineType, const std::string& Key);
  void FillMergePreview(TMergePreview& Preview);
  // The lines of a saved order file as the line format's columns.
  void ExportOrderDataToCSV(const std::string& OrderFileName, std::span<const std::string> LineFormat,
                            const TFormatSettings& Settings, std::string& Text);

  // The row an edit of a product view started on, for the running total.
  struct TEditBackup {
    int32_t Cis = 0;
    int32_t Mnoz = 0;
    int32_t Disp = 0;
    bool Pending = false;
  } FEditBackup;
  // Where an unanswered send waits (the window's and a job's apart).
  std::string PendingOrderFile() const;
  std::optional<TSendAttempt> ReadPendingOrder();
  void RecordSendAttempt(const TSendAttempt& Attempt);
  void DropSendAttempt();
  // The commit point of a send: archive, template or draft, automatic
  // backup, the attempt and the cart, settled before anything is shown.
  // Archives `ToArchive` when given (an order found archived already is not).
  void CommitSentOrder(const std::optional<TpOrderHead>& ToArchive, const std::string& OrderDesc, bool KeepAsTemplate,
                       int32_t DraftID);
  // Reads the server's order list from `From` on; false (reported) when it
  // cannot be had.
  bool FetchOrderList(DateTime From, std::vector<TOrderListEntry>& List);
  // How far the request in flight got: 0 not posted, 1 posted, 2 answer received.
  std::atomic<int> FRequestStage = 0;
  // The transport's text of the last failure whose outcome is unknown.
  std::string FLastRequestError;
  // The server's clock less ours, in days, from its last answer that said.
  std::optional<double> FServerClockOffset;
  // While GoodsFreeInit counts: condition products are not priced again.
  bool FCountingGoodsFree = false;
  std::unique_ptr<TPriceCalculation> FPriceCalculation;
  // The sale-item walk's fields, looked up once.
  TFieldRef FSaleItemCis{vtProdSaleItem, "Cis"}, FSaleItemTypAkce{vtProdSaleItem, "TypAkce"},
      FSaleItemRID{vtProdSaleItem, "RID"};
  std::unique_ptr<TRemoteService> FRemoteService;
  std::unique_ptr<TRemoteService> FDocumentService;
  std::unique_ptr<FunctionTransport> FB2BTransport;
  std::unique_ptr<TB2BService_Proxy> FB2BProxy;
  std::string FDocServerURL = DefaultDocServerURL;
  std::atomic<bool> FProgressVisible = false;
  std::string FUpdatePassword;
  std::string FUpdateParams;
  std::string FUpdateMessage;
};

} // namespace tonvel
