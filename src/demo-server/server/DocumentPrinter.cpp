/*
 * Renders the demo PDFs through PdfWriter: sample orders and invoices, orders received, account
 * statements and product sheets. Each function writes a heading, the fixed company line, and,
 * where a customer is involved, the customer block, then its lines, and returns the bytes from
 * finish(). Money is formatted by Currency::toString with ',' and an "EUR" suffix; zero dates
 * print as empty text. SafeFileName turns arbitrary text into a file name.
 */
#include "demo-server/server/DocumentPrinter.h"

#include "demo-server/server/PdfWriter.h"

#include <unordered_map>

namespace tonvel {

namespace {

std::string money(Currency c) { return c.toString(',') + " EUR"; }
// A zero DateTime prints as nothing, so a missing date leaves a blank rather than a bogus date.
std::string date(DateTime d) { return d.isZero() ? std::string() : d.format("dd.mm.yyyy"); }

void customerBlock(PdfWriter& pdf, const ServiceCustomer& c) {
  pdf.line("Odběratel: " + c.name + " (" + std::to_string(c.cdo) + ")");
  pdf.line("IČO: " + c.ico + "   DIČ: " + c.dic);
  const ServiceAddress& a = c.billingAddress;
  pdf.line(a.street + ", " + a.zip + " " + a.city + ", " + a.state);
  pdf.blank();
}

} // namespace

// Replaces every byte other than an ASCII letter, digit, '-', '_' or '.' with '-', so a two-byte
// UTF-8 letter becomes "--" and "../x" becomes "..-x" before the leading dots are stripped,
// leaving "-x". Text that is empty or only dots becomes "document".
std::string SafeFileName(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
                      ch == '_' || ch == '.';
    out += keep ? ch : '-';
  }
  // No hidden files, no "." or "..".
  while (!out.empty() && out.front() == '.') out.erase(out.begin());
  return out.empty() ? std::string("document") : out;
}

std::vector<std::uint8_t> PrintDocument(const ServiceDocument& d, const ServiceCustomer& customer) {
  PdfWriter pdf;
  // Only DocTypeInvoice is titled as an invoice; every other type is titled as an order.
  pdf.heading(std::string(d.docType == DocTypeInvoice ? "Faktura " : "Objednávka ") + d.number);
  pdf.line("Tonvel a.s., Banská Bystrica");
  pdf.blank();
  customerBlock(pdf, customer);
  // The due date is appended only when it is set.
  pdf.line("Vystaveno: " + date(d.issued) + (d.due.isZero() ? "" : "   Splatnost: " + date(d.due)));
  if (!d.variableSymbol.empty()) pdf.line("Variabilní symbol: " + d.variableSymbol);
  pdf.line("Způsob platby: " + d.paymentMethod + "   Stav: " + d.statusText);
  pdf.blank();
  for (const ServiceDocumentLine& l : d.lines)
    pdf.line(std::to_string(l.cis) + "  " + l.name + "  " + l.qty.toString(',') + " x " + money(l.price));
  pdf.blank();
  pdf.line("Netto: " + money(d.netto) + "   Brutto: " + money(d.brutto));
  // The amount still to pay appears on invoices only.
  if (d.docType == DocTypeInvoice) pdf.line("Zbývá uhradit: " + money(d.toPay));
  return pdf.finish();
}

std::vector<std::uint8_t> PrintReceivedOrder(const StoredOrder& o, const ServiceCustomer& customer,
                                             const DemoServiceData& data) {
  // The names of the order's products, found in one pass over the goods.
  std::unordered_map<std::int32_t, const ServiceProduct*> products;
  // The map is seeded with the order's product ids mapped to null, then one pass over the goods
  // fills each with its first matching product. This costs lines plus products rather than a scan
  // per line, and ids not found stay null.
  for (const StoredOrderLine& l : o.lines) products.emplace(l.productId, nullptr);
  for (const ServiceProduct& p : data.products)
    if (const auto it = products.find(p.cis); it != products.end() && !it->second) it->second = &p;

  PdfWriter pdf;
  pdf.heading("Objednávka " + o.number);
  pdf.line("Tonvel a.s., Banská Bystrica");
  pdf.blank();
  customerBlock(pdf, customer);
  pdf.line("Přijato: " + o.created.format("dd.mm.yyyy hh:nn") + "   Objednal: " + o.username +
           "   Sklad: " + std::to_string(o.stockId));
  if (!o.orderRef.empty()) pdf.line("Vaše označení: " + o.orderRef);
  if (o.setPreOrder) pdf.line("Předobjednávka k akci " + std::to_string(o.preOrderId));
  if (o.shippingRequired) pdf.line("Doprava požadována na: " + date(o.shippingDate));
  if (!o.shippingNote.empty()) pdf.line("Poznámka k dopravě: " + o.shippingNote);
  if (!o.salesNote.empty()) pdf.line("Poznámka: " + o.salesNote);
  pdf.blank();
  for (const StoredOrderLine& l : o.lines) {
    // operator[] finds a key already inserted above, so it never adds one; a null entry prints "?"
    // as the name.
    const ServiceProduct* p = products[l.productId];
    pdf.line(std::to_string(l.productId) + "  " + (p ? p->name : std::string("?")) + "  " + l.qty.toString(',') +
             " x " + money(l.price) + (l.priceInfo.isBudgetPrice ? "  (budget)" : ""));
  }
  pdf.blank();
  pdf.line("Celkem bez slev: " + money(o.basePrice) + "   Celkem: " + money(o.finalPrice));
  // The packaging fee, shipping and applied budget are printed only when above zero.
  if (o.packagingFee > Currency())
    pdf.line("Příplatek za načatá balení: " + money(o.packagingFee) + " (" + o.packagingRate.toString(',') + " %)");
  if (o.shippingFee > Currency()) pdf.line("Doprava: " + money(o.shippingFee));
  if (o.budgetApplied > Currency()) pdf.line("Uplatněný budget: " + money(o.budgetApplied));
  return pdf.finish();
}

std::vector<std::uint8_t> PrintStatement(const ServiceCustomer& customer, const std::vector<const ServiceDocument*>& invoices,
                                         DateTime today) {
  PdfWriter pdf;
  pdf.heading("Výpis salda ke dni " + date(today));
  pdf.line("Tonvel a.s., Banská Bystrica");
  pdf.blank();
  customerBlock(pdf, customer);
  Currency total;
  Currency overdue;
  for (const ServiceDocument* d : invoices) {
    // Lateness compares whole days, so an invoice due today is not overdue but one due yesterday
    // is. Every invoice passed in is counted in the total; the caller chooses which invoices to
    // list.
    const bool late = d->due.days() < today.days();
    pdf.line(d->number + "  vystaveno " + date(d->issued) + "  splatnost " + date(d->due) + "  zbývá " +
             money(d->toPay) + (late ? "  PO SPLATNOSTI" : ""));
    total += d->toPay;
    if (late) overdue += d->toPay;
  }
  // With no invoices, a notice replaces the list and both totals print as zero.
  if (invoices.empty()) pdf.line("Nemáte žádné otevřené faktury.");
  pdf.blank();
  pdf.line("Celkem k úhradě: " + money(total) + "   z toho po splatnosti: " + money(overdue));
  return pdf.finish();
}

// kind is used as the heading's prefix, so the same layout serves both the technical sheet and the
// safety sheet.
std::vector<std::uint8_t> PrintProductSheet(const ServiceProduct& p, const std::string& kind) {
  PdfWriter pdf;
  pdf.heading(kind + ": " + p.name);
  pdf.line("Číslo výrobku: " + std::to_string(p.cis) + "   Kód: " + p.code1 + " / " + p.code2);
  pdf.line("EAN: " + p.ean);
  pdf.blank();
  pdf.line("Ukázkový dokument demonstračního serveru Tonvel.");
  pdf.line("Základní cena: " + money(p.basePrice));
  return pdf.finish();
}

} // namespace tonvel
