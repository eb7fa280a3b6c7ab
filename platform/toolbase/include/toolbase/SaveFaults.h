#pragma once
// Failures made on purpose in the durable save (toolbase/AtomicFile.h), as storage engines test
// theirs: while an Injection lives, the n-th call of one kind that a save makes fails with the
// given error number, so that a test can walk n = 1, 2, … through every write, flush, rename and
// close of a save and check that each failure keeps the old file and leaves nothing behind.
// Fsync is the flush of a file's bytes. Not counted: the sync of a folder after a rename, whose
// failure is none (the file is whole at its name), and a batch's one sync of the file system,
// whose failure is met by a flush of each file (those are counted).
// Nothing but tests makes one; without one the save calls the system as it is.
namespace toolbase::faults {

enum class Call { Write, Fsync, Rename, Close };

constexpr Call kCalls[] = {Call::Write, Call::Fsync, Call::Rename, Call::Close};

inline const char* Name(Call c) {
  switch (c) {
    case Call::Write: return "write";
    case Call::Fsync: return "fsync";
    case Call::Rename: return "rename";
    case Call::Close: return "close";
  }
  return "?";
}

class Injection {
 public:
  // Fails the |n|-th call (counted from 1, from now on) of |call| with |error|. One at a time.
  Injection(Call call, long n, int error);
  ~Injection();
  Injection(const Injection&) = delete;
  Injection& operator=(const Injection&) = delete;

  bool fired() const;  // the n-th call came and failed
  long seen() const;   // the calls of that kind made so far
};

}  // namespace toolbase::faults
