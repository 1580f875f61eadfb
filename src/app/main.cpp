// tonvel-client: the ordering client. With the Batch switch it runs
// unattended; dialogs go to the daily log instead.
#include "client/core/ClientApplication.h"

#include <cstdio>

int main(int argc, char** argv) {
  tonvel::ClientRun run{tonvel::CommandLine(argc, argv), {}};
  if (!run.args.has("Batch")) {
    std::fprintf(stderr,
                 "tonvel-client: this build has no windows yet; run it with the Batch switch, e.g.\n"
                 "  tonvel-client Batch ServerURL=https://127.0.0.1:1225/TonvelTARVO/bin Username=demo\n");
    return tonvel::ExitUsage;
  }
  return tonvel::RunClient(run);
}
