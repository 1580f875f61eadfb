/*
 * Sets up a temporary database home and a data module priced for one demo customer. The
 * constructor builds the table keys, makes a run folder and points the application folders at it.
 * It then generates a dataset from the given options, writes its encrypted files into the database
 * folder, opens a data module on them, picks the stock, applies the showcase customer and sets the
 * product flags. The dataset is local to the constructor, so only the module and the folder
 * outlive it.
 */
#pragma once
// The demo distributor's catalogue installed in a temporary folder and
// opened by a data module, priced for one demo customer.

#include "../support/BenchRun.h"
#include "client/core/AppFolders.h"
#include "client/core/TMainDM.h"
#include "common/AppPaths.h"
#include "crypto/EncryptedStream.h"
#include "crypto/TableKeys.h"
#include "demo-server/data/DemoDataset.h"
#include "support/DemoCustomerSession.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tonvel::bench {

class DemoCatalogue {
public:
  static constexpr int32_t ShowcaseCustomer = 1001;

  explicit DemoCatalogue(const DemoDatasetOptions& options) {
    BuildTableKeys(TONVEL_KEYS_FILE);
    home_ = MakeRunFolder().string();
    InitFolders(home_);
    const DemoDataset data(options);
    for (const auto& [name, bytes] : data.EncryptedFiles()) WriteFileAtomically(Paths().DBDir + name, bytes);
    dm = std::make_unique<TMainDM>();
    dm->SkladChanged("SKL_SBB");
    test::ApplyDemoCustomer(*dm, data, ShowcaseCustomer);
    dm->InitProductFlags();
  }
  ~DemoCatalogue() {
    // The module is released before its folder is removed; removal errors go into ec rather than
    // throwing.
    dm.reset();
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  // Copies are deleted, since two of them would each reset the same module pointer and remove the
  // same folder.
  DemoCatalogue(const DemoCatalogue&) = delete;
  DemoCatalogue& operator=(const DemoCatalogue&) = delete;

  const std::string& home() const { return home_; }

  std::unique_ptr<TMainDM> dm;

private:
  std::string home_;
};

} // namespace tonvel::bench
