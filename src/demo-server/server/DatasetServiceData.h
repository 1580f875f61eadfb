#pragma once
// The generated sample data (DemoDataset) as the services' DemoServiceData,
// with the encrypted table files cached in a folder: a later start with the
// same seed, product count and day reuses them and keeps their file times.
//
// Throws: std::runtime_error when the cache folder cannot be written or the
// table keys cannot be loaded; std::invalid_argument from the data set for a
// product count outside its bounds.

#include "demo-server/server/DemoServiceData.h"

#include <filesystem>

namespace tonvel {

class DemoDataset;

DemoServiceData DatasetServiceData(const DemoDataset& dataset, const std::filesystem::path& tableCacheFolder);

} // namespace tonvel
