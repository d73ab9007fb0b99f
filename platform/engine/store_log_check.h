// A look at the store's write-ahead log before SQLite replays it. SQLite stops at the first frame
// that does not check out and drops the rest without a word: right after a kill that is the torn
// end of the last write, and normal; frames of the same log that check out after a bad one mean
// the log was damaged, and the writes in them would be lost silently.
#pragma once

#include <string>
#include <string_view>

namespace engine {

struct LogCheck {
  bool damaged = false;
  // Writes (commits) from the damaged frame on, which SQLite will not replay (0 when the header
  // itself is damaged and nothing in the log can be read).
  int lostWrites = 0;
  std::string what;  // the damage in a few words, for the warning
};

// The log's bytes as they are on disk. An empty log, a log of only a header or one whose last
// frame is torn is not damaged.
LogCheck CheckLog(std::string_view log);

}  // namespace engine
