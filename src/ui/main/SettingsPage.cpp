// The core's headers come before Qt's: Qt's keyword macros would rewrite
// names inside them.
#include "client/core/TMainDM.h"
#include "client/server/ServerAddress.h"
#include "common/AppPaths.h"
#include "common/MessageDialog.h"
#include "common/ProgramTexts.h"

#include "ui/main/MainWindow.h"
#include "ui/main/SettingsPage.h"
#include "ui/orders/ImportExportPage.h"
#include "ui/UiText.h"
#include "ui/widgets/GroupBar.h"
#include "ui/widgets/TextLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tonvel {

namespace {

// The operation title shown with each save warning.
constexpr const char* SaveOperation = "Uložení nastavení";
// The distributor the program is made for, and its maker.
constexpr const char* DistributorName = "TARVO, s.r.o.";
constexpr const char* DistributorLink = "https://www.tarvo.example/";
constexpr const char* VendorName = "Tonvel s.r.o.";
constexpr const char* VendorLink = "https://www.tonvel.example/";

// Both the address and the text are HTML-escaped, so quotes or angle brackets in them cannot break
// the anchor tag.
QString Link(const QString& href, const QString& text) {
  return QString("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

// The label shows rich text whose links can be followed by mouse or keyboard. Qt then emits
// linkActivated instead of opening the link, so the caller must connect it.
QLabel* LinkLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  return label;
}

// Why `url` cannot be the server's address; empty when it can (an empty
// address means the built-in server).
QString ServerUrlProblem(const QString& url, bool plainHttpAllowed) {
  if (url.isEmpty()) return {};
  // Any non-empty address goes to ServerAddressProblem. Its message is passed back as the reason,
  // with plain http judged by the given permission.
  return QString::fromStdString(ServerAddressProblem(url.toStdString(), plainHttpAllowed));
}

// Why `path` cannot be the extra certificate authority; empty when it can.
QString CaFileProblem(const QString& path) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  if (!info.exists()) return "Soubor neexistuje.";
  if (!info.isFile()) return "Zadaná cesta není soubor.";
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "Soubor nelze přečíst.";
  // Only the first 1 << 20 bytes (1 MiB) are searched for the PEM certificate header.
  if (!file.read(1 << 20).contains("-----BEGIN CERTIFICATE-----"))
    return "Soubor neobsahuje certifikát ve formátu PEM.";
  return {};
}

} // namespace

SettingsPage::SettingsPage(TMainDM& dm, MainWindow& main, QWidget* parent)
    : MainPage(dm, main, "tabSettings", parent), groups_(new GroupBar(this)) {
  groups_->setObjectName("gbSettings");
  // The groups are added in this order, so index 0 is the connection group that checkInput
  // expands.
  buildConnection(groups_->addGroup("grSettingsConnection", "Připojení", true));
  buildColumns(groups_->addGroup("grSettingsColumns", "Zobrazení", true));
  buildImpExp(groups_->addGroup("grSettingsImpExp", "Import / Export", true));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(groups_, 1);
  layout->addWidget(buildBottom());
}

void SettingsPage::buildConnection(QWidget* group) {
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(12, 6, 12, 8);
  grid->addWidget(new QLabel("Server:", group), 0, 0);
  eServer_ = new QLineEdit(group);
  eServer_->setObjectName("eServer");
  eServer_->setPlaceholderText("pro správnou funkčnost ponechte prázdné");
  grid->addWidget(eServer_, 0, 1);
  grid->addWidget(new QLabel("Certifikační autorita:", group), 1, 0);
  eCaFile_ = new QLineEdit(group);
  eCaFile_->setObjectName("eCaFile");
  eCaFile_->setPlaceholderText("soubor PEM s certifikátem vlastní certifikační autority serveru (nepovinné)");
  grid->addWidget(eCaFile_, 1, 1);
  grid->addWidget(new QLabel("Platnost dat:", group), 2, 0);
  lDataLife_ = new QLabel(group);
  lDataLife_->setObjectName("lDataLife");
  grid->addWidget(lDataLife_, 2, 1);
  grid->setColumnMinimumWidth(1, 520);
  grid->setColumnStretch(2, 1);
}

void SettingsPage::buildColumns(QWidget* group) {
  auto* row = new QHBoxLayout(group);
  row->setContentsMargins(12, 6, 12, 8);
  row->setSpacing(14);
  row->addWidget(new QLabel("Okno Výběr zboží - sloupce:", group));
  auto check = [&](const char* caption, const char* name, bool checked) {
    auto* box = new QCheckBox(caption, group);
    box->setObjectName(name);
    box->setChecked(checked);
    row->addWidget(box);
    return box;
  };
  // These defaults apply until LoadSettings copies the saved configuration over them.
  chShowPaleta_ = check("Paleta", "chShowPaleta", true);
  chShowBody_ = check("Body", "chShowBody", true);
  chShowCena1_ = check("Cena1", "chShowCena1", true);
  chShowCena2_ = check("Cena2", "chShowCena2", true);
  chShowDPH_ = check("DPH", "chShowDPH", true);
  chShowCenaDPH_ = check("Cena s DPH", "chShowCenaDPH", false);
  row->addStretch();
}

void SettingsPage::buildImpExp(QWidget* group) {
  auto* grid = new QGridLayout(group);
  grid->setContentsMargins(12, 6, 12, 8);
  chInitImpExp_ = new QCheckBox("Pamatovat nastavení", group);
  chInitImpExp_->setObjectName("chInitImpExp");
  chInitImpExp_->setChecked(true);
  grid->addWidget(chInitImpExp_, 0, 0, 1, 2);
  auto path = [&](int row, const char* caption, const char* name, const char* placeholder) {
    grid->addWidget(new QLabel(caption, group), row, 0);
    auto* edit = new QLineEdit(group);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  eImportPath_ = path(1, "Import:", "eImportPath", "zadejte výchozí adresář pro import");
  eExportPath_ = path(2, "Export:", "eExportPath", "zadejte výchozí adresář pro export");
  urlDataFolder_ = LinkLabel("urlDataFolder", group);
  const QString orders = Q(Paths().OrdersDir);
  // The orders directory is percent-encoded, keeping its slashes, to form a file link. The tooltip
  // shows the plain path.
  urlDataFolder_->setText(Link("file://" + QString::fromLatin1(QUrl::toPercentEncoding(orders, "/")), "Datový adresář"));
  urlDataFolder_->setToolTip(orders);
  // Activating the link opens it through the data module's openLink call.
  connect(urlDataFolder_, &QLabel::linkActivated, this, &SettingsPage::openLink);
  grid->addWidget(urlDataFolder_, 3, 1);
  grid->setColumnMinimumWidth(1, 520);
  grid->setColumnStretch(2, 1);
}

QWidget* SettingsPage::buildBottom() {
  auto* bottom = new QWidget(this);
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 6, 0, 0);
  row->setSpacing(6);
  auto* about = new QLabel("Vytvořeno pro a technickou podporu poskytuje", bottom);
  about->setObjectName("lAbout");
  row->addWidget(about);
  urlCustomer_ = LinkLabel("urlCustomer", bottom);
  urlCustomer_->setText(Link(DistributorLink, DistributorName));
  row->addWidget(urlCustomer_);
  auto* vendor = LinkLabel("urlVendor", bottom);
  vendor->setText(Link(VendorLink, VendorName));
  row->addWidget(vendor);
  // Both links go through openLink as well.
  for (QLabel* link : {urlCustomer_, vendor}) connect(link, &QLabel::linkActivated, this, &SettingsPage::openLink);
  row->addStretch();
  // LoadSettings writes the client's version text here.
  lVersion_ = new QLabel("Verze 0.0.0", bottom);
  lVersion_->setObjectName("lVersion");
  SetTextLook(lVersion_, UiColor::Red, false);
  row->addWidget(lVersion_);
  row->addSpacing(12);
  butSaveSettings_ = new QPushButton("Uložit změny", bottom);
  butSaveSettings_->setObjectName("butSaveSettings");
  butSaveSettings_->setMinimumWidth(140);
  SetTextLook(butSaveSettings_, UiColor::Red, true);
  connect(butSaveSettings_, &QPushButton::clicked, this, &SettingsPage::butSaveSettingsClick);
  row->addWidget(butSaveSettings_);
  return bottom;
}

// The main window reads this to decide whether to show the import hint.
bool SettingsPage::InitImpExp() const { return chInitImpExp_->isChecked(); }
QString SettingsPage::ImportPath() const { return eImportPath_->text(); }
QString SettingsPage::ExportPath() const { return eExportPath_->text(); }

void SettingsPage::LoadSettings() {
  // This expects the data module's global configuration to exist, as it is dereferenced without a
  // check.
  const TpGlobalConfig& c = *dm_.GlobalConfig;
  // An empty saved URL leaves the data module's server as it is.
  if (!c.fServerURL.empty()) dm_.SetServerURL(c.fServerURL);
  ShowServerURL();
  eCaFile_->setText(Q(c.fCaFile));
  // The check boxes show the inverse of the stored Hide flags. Only the Cena s DPH column is
  // stored as a Show flag.
  chShowDPH_->setChecked(!c.fColumnsHideDPH);
  chShowBody_->setChecked(!c.fColumnsHideBody);
  chShowCena1_->setChecked(!c.fColumnsHideCena1);
  chShowCena2_->setChecked(!c.fColumnsHideCena2);
  chShowPaleta_->setChecked(!c.fColumnsHidePaleta);
  chShowCenaDPH_->setChecked(c.fColumnsShowCenaDPH);
  eImportPath_->setText(Q(c.fImportPath));
  eExportPath_->setText(Q(c.fExportPath));
  chInitImpExp_->setChecked(c.fInitImpExp);
  lVersion_->setText(Q(VersionText(ClientVersion)));
  // Refreshing here makes the data-life label show the loaded configuration.
  RefreshForm();
}

void SettingsPage::ShowServerURL() {
  // The built-in server shows as an empty field.
  const std::string url = dm_.ServerURL();
  // For example, while the data module uses DefaultServerURL the field is empty. Any other URL is
  // shown as it is.
  eServer_->setText(url == TMainDM::DefaultServerURL ? QString() : Q(url));
}

void SettingsPage::RefreshForm() {
  // The server sets it with every login.
  const int32_t minutes = dm_.GlobalConfig->fClientDataLife;
  // A value of zero or less means the data is downloaded at each login.
  lDataLife_->setText(minutes > 0 ? QString("%1 min (určuje server při přihlášení)").arg(minutes)
                                  : QString("data se stahují při každém přihlášení (určuje server)"));
}

// Each visit to the page starts with every group collapsed.
void SettingsPage::Activate() { groups_->collapseAll(); }

bool SettingsPage::checkInput() {
  // The address is trimmed before the check, the same way butSaveSettingsClick trims it when
  // saving.
  const QString url = eServer_->text().trimmed();
  if (const QString why = ServerUrlProblem(url, dm_.GlobalConfig->fAllowPlainHttp); !why.isEmpty()) {
    // Group 0 is opened so that the focused field holding the refused value is in view.
    groups_->setExpanded(0, true);
    eServer_->setFocus();
    ShowWarningDialog("Adresu serveru nelze použít!", "Adresa \"" + url.toStdString() + "\": " + why.toStdString(),
                      "Opravte adresu, nebo pole ponechte prázdné pro výchozí server. Nastavení nebylo uloženo.",
                      SaveOperation);
    // A refused address stops the check here, so the certificate file is checked only after the
    // address passes.
    return false;
  }
  const QString ca = eCaFile_->text().trimmed();
  if (const QString why = CaFileProblem(ca); !why.isEmpty()) {
    groups_->setExpanded(0, true);
    eCaFile_->setFocus();
    ShowWarningDialog("Soubor certifikační autority nelze použít!",
                      "Soubor \"" + ca.toStdString() + "\": " + why.toStdString(),
                      "Zadejte cestu k souboru s certifikátem (PEM), nebo pole ponechte prázdné. Nastavení nebylo "
                      "uloženo.",
                      SaveOperation);
    return false;
  }
  return true;
}

void SettingsPage::butSaveSettingsClick() {
  // A refused field returns at once, leaving the data module and the configuration unchanged.
  if (!checkInput()) return;
  TpGlobalConfig& c = *dm_.GlobalConfig;
  const std::string url = eServer_->text().trimmed().toStdString();
  // The server and the certificate path are both set before ApplyChannelSettings is called.
  dm_.SetServerURL(url);
  c.fServerURL = url;
  c.fCaFile = eCaFile_->text().trimmed().toStdString();
  dm_.ApplyChannelSettings();
  c.fColumnsHideDPH = !chShowDPH_->isChecked();
  c.fColumnsHideBody = !chShowBody_->isChecked();
  c.fColumnsHideCena1 = !chShowCena1_->isChecked();
  c.fColumnsHideCena2 = !chShowCena2_->isChecked();
  c.fColumnsHidePaleta = !chShowPaleta_->isChecked();
  c.fColumnsShowCenaDPH = chShowCenaDPH_->isChecked();
  // The import and export paths are stored untrimmed, unlike the server and certificate fields.
  c.fImportPath = eImportPath_->text().toStdString();
  c.fExportPath = eExportPath_->text().toStdString();
  c.fInitImpExp = chInitImpExp_->isChecked();

  // The import page writes its own choices into the same configuration before it is saved.
  static_cast<const ImportExportPage&>(main_.page(MainWindow::PageImport)).SaveSettings(c);

  // Kept now rather than only at exit, so a crash does not lose them.
  SaveGlobalConfig(c, dm_.ConfigFileName());
  main_.ShowStatusText("Nastavení bylo uloženo.", UiColor::Green);
}

void SettingsPage::openLink(const QString& link) { dm_.OpenShellDocument(link.toStdString(), true); }

} // namespace tonvel
