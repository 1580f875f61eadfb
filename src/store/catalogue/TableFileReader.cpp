/*
 * Reads a fixed list of encrypted table files on worker threads, ahead of the caller. Each file
 * has a slot whose state goes from waiting to reading, done and taken, all guarded by one mutex.
 * Workers and Take both claim the first waiting slot and read it with the mutex released. Take
 * collects one slot's rows or rethrows its error, and the destructor sets stopping_ and joins the
 * workers.
 */
#include "store/catalogue/TableFileReader.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "store/catalogue/TableFile.h"

namespace tonvel {

TableFileReader::TableFileReader(std::vector<File> files, unsigned workers) {
  slots_.reserve(files.size());
  for (File& f : files) slots_.push_back(Slot{std::move(f)});
  // There are never more workers than files, and an empty list starts none.
  workers = std::min<unsigned>(workers, static_cast<unsigned>(slots_.size()));
  workers_.reserve(workers);  // no throw between starting a thread and keeping it
  try {
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: the workers started, or Take, read the rest.
  }
}

TableFileReader::~TableFileReader() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  // Workers never wait on changed_, so no notify is needed: each sees stopping_ before its next
  // claim and ends after its current read.
  for (std::thread& t : workers_) t.join();
}

unsigned TableFileReader::WorkersForMachine() {
  const unsigned cores = std::thread::hardware_concurrency();
  // Eight processors give min(7, 3) = 3 workers and two give 1; an unknown count (0) gives none,
  // like a single processor.
  return cores <= 1 ? 0 : std::min(cores - 1, 3u);
}

bool TableFileReader::claimNext(size_t& index) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].state == State::waiting) {
      slots_[i].state = State::reading;
      index = i;
      return true;
    }
  return false;
}

void TableFileReader::readClaimed(std::unique_lock<std::mutex>& lock, size_t index) {
  // slots_ is never resized after the constructor, so this reference and the index stay valid
  // while the lock is released.
  const File& file = slots_[index].file;  // not changed while the slot is being read
  TLoadedRows rows;
  std::exception_ptr error;
  lock.unlock();
  try {
    rows = ReadTableFile(file.fileName, file.password);
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  Slot& slot = slots_[index];
  slot.rows = std::move(rows);
  slot.error = error;
  slot.state = State::done;
  changed_.notify_all();
}

void TableFileReader::work() {
  std::unique_lock lock(mutex_);
  size_t index = 0;
  while (!stopping_ && claimNext(index)) readClaimed(lock, index);
}

TLoadedRows TableFileReader::Take(const std::string& fileName) {
  std::unique_lock lock(mutex_);
  const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.file.fileName == fileName; });
  if (it == slots_.end() || it->state == State::taken)
    throw std::invalid_argument("Table file " + fileName + " is not to be read here or was taken before");
  const size_t wanted = static_cast<size_t>(it - slots_.begin());
  if (slots_[wanted].state == State::waiting) {
    slots_[wanted].state = State::reading;
    readClaimed(lock, wanted);
  }
  // While a worker reads the wanted file, read the next one nobody has
  // started instead of idling.
  size_t other = 0;
  while (slots_[wanted].state != State::done) {
    if (claimNext(other)) readClaimed(lock, other);
    else changed_.wait(lock);
  }
  Slot& slot = slots_[wanted];
  // The slot is marked taken before any rethrow, so a second Take of the same file throws
  // invalid_argument instead of repeating the error.
  slot.state = State::taken;
  if (slot.error) std::rethrow_exception(std::exchange(slot.error, nullptr));
  return std::move(slot.rows);
}

} // namespace tonvel
