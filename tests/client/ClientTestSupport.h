/*
 * SetUp builds the keys, the home folder and the presenter before any test body runs. TearDown
 * undoes the presenter and batch settings, then deletes the folder while ignoring errors.
 */
#pragma once
// Shared fixture of the client tests: a fresh installation folder, the
// shared key file, and a recording presenter for dialogs.

#include "client/core/AppFolders.h"
#include "common/MessageDialog.h"
#include "common/RecordingMessagePresenter.h"
#include "crypto/TableKeys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace tonvel::test {

inline std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in the buffer itself, so tmpl becomes the name of the created
  // folder. A null return is its only sign of failure.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

class ClientFixture : public ::testing::Test {
protected:
  void SetUp() override {
    BuildTableKeys(TONVEL_KEYS_FILE);
    home = MakeTempDir("tonvel-client");
    InitFolders(home);
    dialogs = std::make_shared<RecordingMessagePresenter>();
    SetMessagePresenter(dialogs);
    SetBatchMode(false);
  }
  void TearDown() override {
    SetMessagePresenter(nullptr);
    SetBatchMode(false);
    std::error_code ec;
    // The working directory is moved out of home before home is removed. The error_code overloads
    // keep TearDown from throwing.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(home, ec);
  }

  std::string home;
  std::shared_ptr<RecordingMessagePresenter> dialogs;
};

} // namespace tonvel::test
