#pragma once
// The customer's orders and invoices of a period, fetched from the server,
// with their printed copies.

#include "ui/main/MainPage.h"
#include "ui/models/MemTableModel.h"

class QComboBox;
class QDateEdit;
class QPushButton;

namespace tonvel {

class DataGrid;

// The look of a row of the document and balance lists: overdue invoices
// coloured by how late they are (their delay in bold), other customers'
// documents in grey. `overdueType` is the list's "Type" whose rows are
// coloured (2 documents, 102 balance).
TCellStyle DocumentRowStyle(TCustomMemTable& view, std::string_view field, int overdueType, int32_t customer);

class DocListPage : public MainPage {
  Q_OBJECT
public:
  DocListPage(TMainDM& dm, MainWindow& main, QWidget* parent = nullptr);

  void RefreshForm() override;
  void Activate() override;

  // Fetches the list of the chosen type and period; a period starting a
  // year or more back is refused before any request.
  void LoadDocList();
  int docListType() const { return DocListType; }

private:
  void bindGrid();
  void coDocTypeChange();
  void butGetDocListClick();
  void butShowDocumentClick();

  int DocListType = 1;
  QComboBox* coDocType_;
  QDateEdit* dtDocDateFrom_;
  QDateEdit* dtDocDateTo_;
  QPushButton* butGetDocList_;
  DataGrid* xgDocList_;
  QPushButton* butShowDocument_;
  QComboBox* coDocFormation_;
};

} // namespace tonvel
