/*
 * Wraps a store so that a write which changes a value also asks the page to copy the data folder;
 * reads go straight through, and notices from opening are reported once, at construction.
 */
#include "app/web/page_storage.h"

#include <emscripten/emscripten.h>

namespace web {
namespace {

EM_JS(void, page_request_sync, (), {
  if (Module.siteworkStorage) Module.siteworkStorage.request();
});
EM_JS(void, page_store_said, (int isError), {
  if (Module.siteworkStorage && Module.siteworkStorage.storeSaid) Module.siteworkStorage.storeSaid(isError);
});

class Synced final : public engine::Store {
 public:
  explicit Synced(std::unique_ptr<engine::Store> store) : store_(std::move(store)) {
    // Goes through store_ because the parameter has been moved from; a null store would crash
    // here.
    KeepOpenNotices(store_->openNotices());
    // The player reads on the page that the saved progress needed mending (the lines themselves
    // went to the console).
    bool error = false;
    // One error among several notices makes the whole report an error.
    for (const engine::StoreNotice& notice : openNotices()) error = error || notice.kind == engine::LogKind::Error;
    if (!openNotices().empty()) page_store_said(error ? 1 : 0);
  }
  std::optional<engine::StoredValue> Get(std::string_view key) const override { return store_->Get(key); }
  void Set(std::string_view key, const engine::StoredValue& value) override {
    // Read before Set replaces it: 5 over 5 is still written but requests no copy, while a missing
    // key counts as a change.
    std::optional<engine::StoredValue> before = store_->Get(key);
    store_->Set(key, value);
    if (!before || !(*before == value)) RequestStorageSync();
  }
  void BetweenFrames() override { store_->BetweenFrames(); }

 private:
  std::unique_ptr<engine::Store> store_;
};

}  // namespace

std::unique_ptr<engine::Store> SyncedStore(std::unique_ptr<engine::Store> store) {
  return std::make_unique<Synced>(std::move(store));
}

void RequestStorageSync() { page_request_sync(); }

}  // namespace web
