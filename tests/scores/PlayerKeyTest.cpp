// The player's key file: made once and read back the same, owner-only, a damaged one kept aside
// for a new identity; signatures hold only for their own text and key.
#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

#include "ScratchServers.h"
#include "engine/crypto/Sign.h"

namespace {

using namespace engine::crypto;

TEST(PlayerKey, MadeOnceKeptPrivateAndReadBackTheSame) {
  scoretest::ScratchDir dir;
  const std::string path = dir.path() + "/player.key";
  SignKeyPair a, b;
  std::string note;
  ASSERT_TRUE(LoadOrCreateSignKey(path, a, note)) << note;
  EXPECT_TRUE(note.empty());
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Masking with 0777 drops the file type bits, so a regular file's 0100600 compares as 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(LoadOrCreateSignKey(path, b, note)) << note;
  EXPECT_EQ(PublicHex(a), PublicHex(b));
  // Signing with the reread pair shows that the secret half survived the disk too, which equal
  // public halves alone would not.
  EXPECT_TRUE(VerifyHex("hello", SignHex("hello", b), PublicHex(a)));
}

TEST(PlayerKey, ADamagedKeyFileIsKeptAsideForANewIdentity) {
  // The last text is only a marker: the loop below replaces it with a full-length key that has one
  // flipped bit.
  const char* damaged[] = {"", "whirlbump-player-key 1\nzz\n", "something else\n",
                           // a secret whose public half is not the one its seed gives
                           "whirlbump-player-key 1\n"};
  for (const char* text : damaged) {
    scoretest::ScratchDir dir;
    const std::string path = dir.path() + "/player.key";
    {
      std::ofstream(path) << text;
    }
    if (std::string(text) == "whirlbump-player-key 1\n") {
      SignKeyPair k;
      GenerateSignKeyPair(k);
      // Length and hex digits stay valid, so only comparing the public half with the seed can find
      // this damage.
      k.sec[40] ^= 1;
      std::ofstream(path) << "whirlbump-player-key 1\n" << ToHex(k.sec.data(), k.sec.size()) << "\n";
    }
    SignKeyPair fresh;
    std::string note;
    ASSERT_TRUE(LoadOrCreateSignKey(path, fresh, note)) << text;
    EXPECT_NE(note.find("unreadable"), std::string::npos) << note;
    int kept = 0;
    // rfind at position 0 matches only a prefix, and each match adds 1.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      kept += e.path().filename().string().rfind("player.key.unreadable-", 0) == 0;
    EXPECT_EQ(kept, 1) << text;
    // A second load must give the same new identity, which shows it was stored at the path and not
    // just returned.
    SignKeyPair again;
    ASSERT_TRUE(LoadOrCreateSignKey(path, again, note));
    EXPECT_EQ(PublicHex(again), PublicHex(fresh));
  }
}

TEST(PlayerKey, AFolderThatCannotHoldTheKeyStillGivesAKeyForTheRun) {
  SignKeyPair k;
  std::string note;
  EXPECT_FALSE(LoadOrCreateSignKey("/proc/no/such/player.key", k, note));
  // The false above means the key was not stored, not that there is none.
  EXPECT_TRUE(k.valid);
  EXPECT_NE(note.find("cannot store"), std::string::npos) << note;
}

TEST(Signature, HoldsForItsOwnTextAndKeyOnly) {
  SignKeyPair a, b;
  ASSERT_TRUE(GenerateSignKeyPair(a) && GenerateSignKeyPair(b));
  const std::string sig = SignHex("run", a);
  ASSERT_EQ(sig.size(), 128u);
  EXPECT_TRUE(VerifyHex("run", sig, PublicHex(a)));
  EXPECT_FALSE(VerifyHex("run!", sig, PublicHex(a)));
  EXPECT_FALSE(VerifyHex("run", sig, PublicHex(b)));
  // Empty, 126 digits, 130 digits, and the right 128 characters but none of them hex: length and
  // alphabet are tried apart.
  for (const std::string& bad : {std::string(""), sig.substr(2), sig + "00", std::string(128, 'g')})
    EXPECT_FALSE(VerifyHex("run", bad, PublicHex(a))) << bad;
  EXPECT_FALSE(VerifyHex("run", sig, "00"));
}

}  // namespace
