// The client core at work on its cart until it is killed: restores the
// automatic backup as a start does, then changes quantities, refreshes the
// totals (which rewrites the automatic backup) and saves drafts, forever.
// Before each refresh the cart is appended to a journal, one line per
// state, so the test can tell which states the backup may hold.
//
// Usage: client_cart_crash_child HOME SEED
#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "common/MessageDialog.h"
#include "common/RecordingMessagePresenter.h"
#include "crypto/TableKeys.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>

using namespace tonvel;

namespace {

std::string cartLine(TMainDM& dm) {
  std::map<int32_t, int64_t> lines;
  for (dm.vtProductTotal.First(); !dm.vtProductTotal.Eof(); dm.vtProductTotal.Next())
    lines[dm.vtProductTotal.FieldByName("Cis").AsInteger()] = dm.vtProductTotal.FieldByName("Mnoz").AsInteger();
  std::string text;
  for (const auto& [cis, qty] : lines) text += std::to_string(cis) + ":" + std::to_string(qty) + " ";
  return text + "\n";
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  BuildTableKeys(TONVEL_KEYS_FILE);
  InitFolders(argv[1]);
  SetMessagePresenter(std::make_shared<RecordingMessagePresenter>());
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[2])));
  TMainDM dm;
  dm.SkladChanged("SKL_SBB");
  dm.LoadQuickBackup();
  const int journal = ::open((std::string(argv[1]) + "/journal.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (journal < 0) return 3;

  std::vector<int32_t> products;
  TMemTable& link = dm.vtProductLink;
  for (link.First(); !link.Eof() && products.size() < 40; link.Next())
    products.push_back(link.FieldByName("Cis").AsInteger());
  if (products.empty()) return 4;

  for (unsigned step = 0;; ++step) {
    const int32_t cis = products[random() % products.size()];
    if (dm.vtProduct.Locate("Cis", {Variant(cis)})) {
      dm.vtProduct.Edit();
      dm.vtProduct.FieldByName("Mnoz").SetAsInteger(static_cast<int32_t>(random() % 25));
      dm.vtProduct.Post();
    }
    const std::string state = cartLine(dm);
    if (::write(journal, state.data(), state.size()) != static_cast<ssize_t>(state.size())) return 5;
    dm.RefreshTotal(false);
    if (step % 7 == 3 && !dm.vtProductOrder.IsEmpty()) dm.SaveOrderBackup(otBackup, "Koncept", step % 3 == 0);
  }
}
