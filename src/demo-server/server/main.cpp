// tonvel-demo-server: the distributor's ordering and document services with
// generated sample data, on 127.0.0.1, until SIGINT or SIGTERM.

#include "common/MessageDialog.h"
#include "common/ProgramVersion.h"
#include "demo-server/data/DemoDataset.h"
#include "demo-server/server/ClientPricing.h"
#include "demo-server/server/DatasetServiceData.h"
#include "demo-server/server/DemoServer.h"
#include "demo-server/server/DemoServerOptions.h"
#include "demo-server/server/DemoServiceState.h"

#include <csignal>
#include <iostream>
#include <memory>
#include <pthread.h>

int main(int argc, char** argv) {
  using namespace tonvel;
  DemoServerOptions options;
  try {
    // Everything after the program name is parsed; a bad option exits with status 2 before any
    // data is built.
    options = DemoServerOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "tonvel-demo-server: " << e.what() << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << DemoServerOptions::helpText();
    return 0;
  }
  if (options.version) {
    std::cout << VersionLine("tonvel-demo-server");
    return 0;
  }

  // The signals are taken by sigwait() below; block them before any thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Threads started later inherit this mask, so SIGINT and SIGTERM stay pending until sigwait
  // takes them instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    DemoDatasetOptions dataOptions;
    dataOptions.Seed = options.seed;
    dataOptions.ProductCount = options.products;
    const DemoDataset dataset(dataOptions);

    DemoServerSettings settings;
    settings.dataFolder = options.dataFolder;
    settings.b2bPort = options.b2bPort;
    settings.docPort = options.docPort;
    settings.plainHttp = options.plainHttp;
    settings.scenario = options.scenario;
    // The service data is built from the generated dataset and the tables folder under the data
    // folder.
    DemoServer server(settings, DatasetServiceData(dataset, options.dataFolder / "tables"));
    if (!options.simplePricing) {
      // The client's pricing reports through the message dialogs: none may
      // wait for an answer in a server.
      SetBatchMode(true);
      // The pricer is set before start(); with simplePricing the server keeps the pricer it
      // already has.
      server.state().setPricer(
          std::make_unique<ClientPricing>(server.state().data(), options.dataFolder / "client-pricing"));
    }
    server.start();
    // Printed only after start() returned; std::endl flushes, so a process reading stdout sees all
    // three lines at once.
    std::cout << "B2B " << server.b2bUrl() << "\n"
              << "DOC " << server.docUrl() << "\n"
              << "CA " << (options.plainHttp ? std::string("-") : server.caFile().string()) << std::endl;

    int received = 0;
    // Blocks until one of the two signals arrives; received gets its number.
    sigwait(&signals, &received);
    std::cerr << "tonvel-demo-server: stopping on signal " << received << std::endl;
    server.stop();
  } catch (const std::exception& e) {
    // Any error while building, starting or stopping the server exits with status 1.
    std::cerr << "tonvel-demo-server: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}
