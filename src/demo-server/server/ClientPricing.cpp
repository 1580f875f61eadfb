#include "demo-server/server/ClientPricing.h"

#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "common/AppPaths.h"
#include "crypto/EncryptedStream.h"
#include "remote/contracts/B2BSession.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tonvel {

namespace {

// The warehouse a request that names none is priced for: the client's
// own (the first of its warehouse list).
constexpr const char* StockField = "SKL_SBB";
// Discount rows of everyone with this type hold the surcharge rates for
// broken packages, by the share of pieces in whole packages.
constexpr std::int32_t PackagingRateType = 102;
// Quantities beyond this are priced as this many pieces.
constexpr std::int64_t MaxPieces = 1000000000;

std::int32_t pieces(Currency qty) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(qty.trunc(), 0, MaxPieces));
}

// The session values the client derives from a login answer for this customer.
Struct<tvRTSessionData> sessionData(const ServiceCustomer& c) {
  Struct<tvRTSessionData> s;
  tvRTCustomer& w = *s->Customer;
  w.CDo = c.cdo;
  w.CD1 = c.cd1;
  w.Flags.create();
  for (std::int32_t f : c.flags) w.Flags.add(static_cast<tvCustomerFlag>(f));
  w.Payment->NoShippingFee = c.noShippingFee;
  w.Payment->ShippingEnabled = c.shippingEnabled;
  w.Surcharge = c.surcharge;
  w.SaleBudget->Enabled = c.budgetEnabled;
  w.SaleBudget->Percent = c.budgetPercent;
  w.SaleBudget->MinValue = c.budgetMinValue;
  w.PriceCalcType = c.priceCalcType;
  s->User->PriceCalcMode = pcmByClient;
  tvRTMembershipList& list = s->Membership->MembershipList;
  list.create();
  for (const ServiceMembership& m : c.memberships) {
    tvRTMembershipItem& item = list.add();
    item.NetworkID = m.networkId;
    item.NetworkAbbr = m.abbr;
    item.ValidFrom = m.validFrom;
    item.ValidTo = m.validTo;
  }
  return s;
}

// Puts the client's undo of every quantity and its pricing handler back on
// every way out of a request.
class CartScope {
public:
  CartScope(TMainDM& dm, std::int32_t stockId, std::string stockField)
      : dm_(dm), stockId_(dm.CurrentStockID), stockField_(dm.CurrentStockField) {
    dm_.CurrentStockID = stockId;
    dm_.CurrentStockField = std::move(stockField);
    dm_.UseProductLinkCalc(true);
  }
  ~CartScope() {
    try {
      if (dm_.vtProductLink.IsEditMode()) dm_.vtProductLink.Cancel();
      dm_.vtProduct.CancelUpdates();
      dm_.UseProductCalc();
    } catch (...) {
      // The next request cancels again; nothing more can be done here.
    }
    dm_.Totals.BaseTotalAvail = Currency();
    dm_.Totals.PackagingRate = Currency();
    dm_.PreOrderID = 0;
    dm_.PreOrderMode = false;
    dm_.CurrentStockID = stockId_;
    dm_.CurrentStockField = stockField_;
  }
  CartScope(const CartScope&) = delete;
  CartScope& operator=(const CartScope&) = delete;

private:
  TMainDM& dm_;
  std::int32_t stockId_;
  std::string stockField_;
};

} // namespace

ClientPricing::ClientPricing(const DemoServiceData& data, const std::filesystem::path& folder) : data_(data) {
  const std::filesystem::path home = std::filesystem::absolute(folder);
  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  std::filesystem::create_directories(home, ec);
  if (ec) throw std::runtime_error("cannot create the pricing folder " + home.string() + ": " + ec.message());
  // The layout makes its folder the current one; the server keeps its own.
  const std::filesystem::path workingDir = std::filesystem::current_path();
  InitFolders(home.string());
  std::filesystem::current_path(workingDir);
  for (const ServiceTableFile& f : data_.tableFiles) WriteFileAtomically(Paths().DBDir + f.fileName, f.bytes);
  dm_ = std::make_unique<TMainDM>();
  dm_->SkladChanged(StockField);
  defaultStockId_ = dm_->CurrentStockID;
  defaultStockField_ = dm_->CurrentStockField;
}

ClientPricing::~ClientPricing() = default;

PricedLine ClientPricing::price(const ServiceCustomer& customer, const ServiceProduct& product, Currency qty) const {
  return priceOrder(customer, {{&product, qty}}, OrderTerms{}).front();
}

std::vector<PricedLine> ClientPricing::priceOrder(const ServiceCustomer& customer,
                                                  const std::vector<LineToPrice>& lines,
                                                  const OrderTerms& terms) const {
  std::lock_guard lock(mutex_);
  return priceLocked(customer, lines, terms);
}

void ClientPricing::useCustomer(const ServiceCustomer& customer) const {
  TMainDM& dm = *dm_;
  dm.SessionData = sessionData(customer);
  dm.InitSessionCache();
  if (rabatCustomer_ == customer.cdo && customer.cdo != 0) return;

  // The rows a login of this customer brings: everyone's, its own and its head office's.
  rabatCustomer_ = 0;
  packagingRows_.clear();
  TMemTable& rabat = dm.vtRabat;
  rabat.EmptyDataSet();
  for (const ServiceDiscountRow& d : data_.discounts) {
    if (d.cdo != 0 && d.cdo != customer.cdo && (customer.cd1 <= 0 || d.cdo != customer.cd1)) continue;
    rabat.Append();
    rabat.FieldByName("CDo").SetAsInteger(d.cdo);
    rabat.FieldByName("Type").SetAsInteger(d.type);
    rabat.FieldByName("Index").SetAsInteger(d.index);
    rabat.FieldByName("Rabat").SetAsCurrency(d.rabat);
    rabat.FieldByName("Deal").SetAsInteger(d.deal);
    rabat.Post();
    if (d.cdo == 0 && d.type == PackagingRateType) packagingRows_.push_back(d);
  }
  std::stable_sort(packagingRows_.begin(), packagingRows_.end(),
                   [](const ServiceDiscountRow& a, const ServiceDiscountRow& b) { return a.index < b.index; });
  rabatCustomer_ = customer.cdo;
}

std::vector<PricedLine> ClientPricing::priceLocked(const ServiceCustomer& customer,
                                                   const std::vector<LineToPrice>& lines,
                                                   const OrderTerms& terms) const {
  TMainDM& dm = *dm_;
  useCustomer(customer);
  // The warehouse of the request, as if the client had chosen it: actions
  // and sale-outs of that warehouse, and its stock column.
  CartScope cart(dm, terms.stockId > 0 ? terms.stockId : defaultStockId_,
                 terms.stockField.empty() ? defaultStockField_ : terms.stockField);
  const std::int64_t preOrderId = std::max<std::int64_t>(terms.preOrderId, 0);
  dm.PreOrderID = preOrderId;
  dm.PreOrderMode = preOrderId > 0;
  TMemTable& link = dm.vtProductLink;

  // The order's totals the prices depend on. Its value at base prices over
  // the available pieces is the request's: the lines sent need not be the
  // whole cart. The share of pieces in whole packages, which picks the
  // surcharge rate for broken packages, is counted over the lines when they
  // are the whole cart; one line of it cannot tell, and gets no surcharge.
  const Currency baseTotalAvail = terms.orderValue;
  std::int64_t qtySum = 0;
  std::int64_t qtyWhole = 0;
  for (const LineToPrice& line : lines) {
    if (terms.currentLineOnly) break;
    const std::int32_t mnoz = pieces(line.qty);
    if (mnoz <= 0 || !dm.SyncProductLink(line.product->cis, false, true, true)) continue;
    const std::int32_t baleni = std::max(link.FieldByName("Baleni").AsInteger(), 1);
    qtySum += mnoz;
    qtyWhole += static_cast<std::int64_t>(baleni) * (mnoz / baleni);
  }
  Currency packagingRate;
  if (qtySum > 0) {
    const std::int64_t wholeness = (Exact(qtyWhole) * Exact(100) / Exact(qtySum)).round().trunc();
    for (const ServiceDiscountRow& r : packagingRows_) {
      if (r.index > wholeness) break;
      packagingRate = r.rabat;
    }
  }

  std::vector<PricedLine> out;
  out.reserve(lines.size());
  for (const LineToPrice& line : lines) {
    dm.Totals.BaseTotalAvail = baseTotalAvail;
    dm.Totals.PackagingRate = packagingRate;
    if (!dm.SyncProductLink(line.product->cis, false, true, true)) {
      // Served but not in the goods database: the stand-in price.
      out.push_back(LinePricer::price(customer, *line.product, line.qty));
      continue;
    }
    link.Edit();
    link.FieldByName("Mnoz").SetAsInteger(pieces(line.qty));
    link.Post();
    dm.Totals.BaseTotalAvail = baseTotalAvail;
    dm.SyncProductLink(line.product->cis, false, true, true);

    PricedLine p;
    p.basePrice = link.FieldByName("Cena1").AsCurrency();
    p.salePrice = link.FieldByName("Cena2").AsCurrency();
    p.finalPrice = link.FieldByName("Cena").AsCurrency();
    p.discountLevel = link.FieldByName("BaseDiscountLevel").AsCurrency();
    PriceClassification& c = p.classification.emplace();
    c.priceGroupId = link.FieldByName("PriceGroupId").AsInteger();
    c.priceCalcType = link.FieldByName("PriceCalcType").AsInteger();
    c.finalPriceType = link.FieldByName("FinalPriceType").AsInteger();
    c.actionRid = link.FieldByName("ActionRID").AsLargeInt();
    c.actionType = link.FieldByName("ActionType").AsInteger();
    c.actionFlags = link.FieldByName("ActionFlags").AsInteger();
    c.commonFlags = link.FieldByName("CommonFlags").AsInteger();
    c.discountRid = link.FieldByName("DiscountRID").AsLargeInt();
    c.discountFlags = link.FieldByName("DiscountFlags").AsInteger();
    c.addedDiscountLevel = link.FieldByName("AddedDiscountLevel").AsCurrency();
    c.packagingFee = link.FieldByName("PackagingFee").AsCurrency();
    c.origFinalPrice = link.FieldByName("OrigFinalPrice").AsCurrency();
    out.push_back(std::move(p));
  }
  return out;
}

} // namespace tonvel
