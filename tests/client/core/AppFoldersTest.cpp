/*
 * Checks where the client looks for its application folder and whether it runs as a system-wide
 * installed program. The installed verdict depends on the program's folder and whether this user
 * can write it; TONVEL_HOME overrides the folder beside the executable; and InitFolders creates
 * its subfolders readable only by the owner and makes the application folder current.
 */
#include "client/ClientTestSupport.h"
#include "client/core/AppFolders.h"
#include "client/core/InstalledProgram.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace tonvel {
namespace {

namespace fs = std::filesystem;

TEST(AppFolders, SystemProgramFoldersAndUnwritableOnesMeanAnInstalledProgram) {
  struct Case {
    const char* dir;
    bool writable;
    bool installed;
  };
  // System program folders count as installed whether writable or not; any other folder only when
  // unwritable. A trailing slash changes nothing, and a folder inside one is not a system folder.
  const Case cases[] = {
      {"/usr/bin", true, true},  // root may write it, the package manager owns it
      {"/usr/bin/", false, true},
      {"/usr/local/bin", true, true},
      {"/bin", true, true},
      {"/opt/tonvel/bin", false, true},
      {"/opt/tonvel/bin", true, false},  // a portable installation of its own user
      {"/home/novak/tonvel/build/bin", true, false},
      {"/usr/src/tonvel/build/bin", true, false},
      {"/usr/bin/tonvel", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InstalledSystemWide(c.dir, c.writable), c.installed) << c.dir << (c.writable ? " writable" : "");
}

// The environment of one case, put back afterwards.
class ScopedEnv {
public:
  // The old value is kept before the change, and the destructor puts it back or unsets the
  // variable, so the environment is left as found.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

private:
  // Only the pointer is stored, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(AppFolders, TonvelHomeOverridesTheFolderBesideABuild) {
  {
    ScopedEnv home("TONVEL_HOME", "/srv/tonvel");
    EXPECT_EQ(FindAppDir(), "/srv/tonvel");
  }
  // This one lasts to the end of the test, keeping TONVEL_HOME unset for the check below.
  ScopedEnv none("TONVEL_HOME", std::nullopt);
  // The tests run from the build folder, which this user can write.
  EXPECT_EQ(FindAppDir(), ExecutableDir());
}

class AppFoldersLayout : public test::ClientFixture {};

TEST_F(AppFoldersLayout, ANewInstallationFolderIsTheUsersAlone) {
  const fs::path appDir = fs::path(home) / "share" / "tonvel-client";
  InitFolders(appDir.string());
  EXPECT_EQ(Paths().AppDir, appDir.string() + "/");
  EXPECT_FALSE(ProgramInstalledSystemWide()) << "tests run from the build folder";
  // Each created folder must have exactly mode 0700.
  for (const fs::path& dir : {appDir, appDir / "DB", appDir / "DB/Local", appDir / "Log", appDir / "Orders", appDir / "Updates"}) {
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0) << dir;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
  }
  // InitFolders also makes the application folder the working directory.
  EXPECT_EQ(fs::current_path(), appDir);
}

} // namespace
} // namespace tonvel
