/*
 * Checks that the static Prefs calls read and write typed values through the store held by the
 * current World, which is why each test constructs a World before its first call.
 */
#include <gtest/gtest.h>

#include "platform/engine/store.h"
#include "platform/engine/world.h"

namespace {

using engine::Prefs;

TEST(Prefs, ReadsGiveTheDefaultForAbsentKeysAndForValuesOfAnotherType) {
  engine::World world;  // starts with a store in memory
  EXPECT_EQ(Prefs::GetInt("coinss"), 0);
  EXPECT_EQ(Prefs::GetInt("Profile", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("Music"), 0.0f);
  EXPECT_EQ(Prefs::GetFloat("Music", 0.5f), 0.5f);
  EXPECT_EQ(Prefs::GetString("Name", "none"), "none");
  EXPECT_FALSE(Prefs::HasKey("AdsRemoved"));

  Prefs::SetInt("coinss", 200);
  Prefs::SetFloat("Music", 0.3f);
  Prefs::SetString("Name", "Ann");
  EXPECT_EQ(Prefs::GetInt("coinss"), 200);
  EXPECT_EQ(Prefs::GetFloat("Music"), 0.3f);
  EXPECT_EQ(Prefs::GetString("Name"), "Ann");

  // Another type's reader sees the default, and the existence test sees every type.
  EXPECT_EQ(Prefs::GetFloat("coinss", -1.0f), -1.0f);
  // The fallback of -1 differs from both the stored 0.3 and its truncation to 0, so a converting
  // read would fail here.
  EXPECT_EQ(Prefs::GetInt("Music", -1), -1);
  EXPECT_EQ(Prefs::GetInt("Name"), 0);
  EXPECT_EQ(Prefs::GetString("coinss", "x"), "x");
  for (const char* key : {"coinss", "Music", "Name"}) EXPECT_TRUE(Prefs::HasKey(key)) << key;

  // A write of another type replaces the value.
  Prefs::SetInt("Music", 1);
  EXPECT_EQ(Prefs::GetInt("Music"), 1);
  // 9.0 can be neither the old 0.3 nor the new 1 converted to float.
  EXPECT_EQ(Prefs::GetFloat("Music", 9.0f), 9.0f);
}

TEST(Prefs, SpeaksToTheStoreOfTheCurrentWorld) {
  engine::World world;
  auto store = std::make_unique<engine::MemoryStore>();
  store->Set("lock1", std::int32_t{1});
  // Taken before the move, which empties the pointer but leaves the object at its address.
  engine::Store& stored = *store;
  world.SetStore(std::move(store));
  EXPECT_EQ(Prefs::GetInt("lock1"), 1);
  Prefs::SetInt("lock2", 1);
  // Stops the test here if the key is absent, since the next line dereferences the optional.
  ASSERT_TRUE(stored.Get("lock2").has_value());
  EXPECT_EQ(std::get<std::int32_t>(*stored.Get("lock2")), 1);
}

}  // namespace
