#pragma once
// Reading a list of table files ahead of the code that opens them.
//
// Decrypting and reading the files of the catalogue takes most of its
// opening, and the files do not depend on each other: worker threads read
// them in the given order while the caller gives the rows of the ones before
// to their tables. Only ReadTableFile runs on a worker; the file names and
// passwords are handed in complete, so the workers touch nothing shared.
// Take waits for a file a worker is reading, and meanwhile reads the next
// file nobody has started itself; a file nobody has started yet it reads
// itself. With no workers (one processor) every file is read by Take, just
// as opening them one by one would.
//
// Throws: Take rethrows on the caller's thread what reading that file threw
// (see ReadTableFile), once; the files after it are not affected.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/TCustomMemTable.h"

namespace tonvel {

class TableFileReader {
public:
  struct File {
    std::string fileName;
    std::string password;
  };

  // Starts `workers` threads (WorkersForMachine() by default); reading
  // begins at once.
  explicit TableFileReader(std::vector<File> files, unsigned workers = WorkersForMachine());
  // Stops the workers after the file each is reading; rows not taken are dropped.
  ~TableFileReader();
  TableFileReader(const TableFileReader&) = delete;
  TableFileReader& operator=(const TableFileReader&) = delete;

  // The rows of the file named `fileName` in the list. Each file is taken at
  // most once; throws std::invalid_argument for a file not in the list or
  // taken before.
  TLoadedRows Take(const std::string& fileName);

  // One worker fewer than the processors, at most three (the catalogue has
  // three large files), none on a single processor.
  static unsigned WorkersForMachine();

private:
  enum class State { waiting, reading, done, taken };
  struct Slot {
    File file;
    State state = State::waiting;
    TLoadedRows rows;
    std::exception_ptr error;
  };

  // With the lock held: claims the first file nobody has started; false
  // when there is none.
  bool claimNext(size_t& index);
  // Reads the claimed file at `index` with the lock released.
  void readClaimed(std::unique_lock<std::mutex>& lock, size_t index);
  void work();

  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

} // namespace tonvel
