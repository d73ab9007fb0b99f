// The game's data folder in the browser: a folder of the module's memory file system that the
// page (web/page_storage.js) reads back from the browser's IndexedDB before the game starts.
// Files are written in memory; the page copies what changed to IndexedDB. A changed stored setting asks
// for that copy at once (after the frame it was written in), so it survives a reload a moment
// later; the page also copies when it is hidden or left, and every few seconds for the other
// files of the folder (the analytics outbox).
#pragma once

#include <memory>

#include "platform/engine/store.h"

namespace web {

// The store, asking the page to copy the data folder after every write that changed a value.
std::unique_ptr<engine::Store> SyncedStore(std::unique_ptr<engine::Store> store);

// Asks the page to copy the data folder to the browser's storage soon.
void RequestStorageSync();

}  // namespace web
