// Wire encodings of LAN messages, byte for byte.
#include <gtest/gtest.h>

#include "lan/MessageBuffer.h"

using Bytes = std::vector<uint8_t>;

TEST(MessageBuffer, StartMessageWithOneIntIsTenBytes) {
  // The head is a four-byte id, then one type byte and one code byte, so a single int brings the
  // message to ten bytes. The id stays zero until setId fills it, and ints go out lowest byte
  // first.
  MessageBuffer mb(MsgType::CS_START, ErrorCode::GOOD);
  mb.WriteInt(7);
  EXPECT_EQ(mb.Array(), (Bytes{0, 0, 0, 0, 8, 1, 7, 0, 0, 0}));
  // Parks the cursor away from both ends, so the check below shows that setId and getId work on
  // the first four bytes without moving it.
  mb.MoveCursor(3);
  mb.setId(-1);
  EXPECT_EQ(mb.Array(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 8, 1, 7, 0, 0, 0}));
  EXPECT_EQ(mb.getId(), -1);
  EXPECT_EQ(mb.Cursor(), 3);
}

TEST(MessageBuffer, FieldEncodings) {
  struct Case {
    const char* name;
    std::function<void(MessageBuffer&)> write;
    Bytes body;
  };
  // Text is counted and stored in UTF-16 units, one byte each, not in UTF-8 bytes: U+672C keeps
  // 0x2C, and U+1F600 becomes D83D DE00, hence count 2 and bytes 3D 00. Characters above U+00FF
  // therefore cannot be restored by a reader.
  std::vector<Case> cases = {
      {"empty text", [](MessageBuffer& m) { m.WriteString(""); }, {0, 0, 0, 0}},
      {"abc", [](MessageBuffer& m) { m.WriteString("abc"); }, {3, 0, 0, 0, 0x61, 0x62, 0x63}},
      {"latin-1 e acute", [](MessageBuffer& m) { m.WriteString("\xC3\xA9"); }, {1, 0, 0, 0, 0xE9}},
      {"cjk keeps low 8 bits", [](MessageBuffer& m) { m.WriteString("本"); }, {1, 0, 0, 0, 0x2C}},
      {"astral is two units", [](MessageBuffer& m) { m.WriteString("\xF0\x9F\x98\x80"); }, {2, 0, 0, 0, 0x3D, 0x00}},
      {"short keeps low 16", [](MessageBuffer& m) { m.WriteShort(0x12345); }, {0x45, 0x23}},
      {"byte keeps low 8", [](MessageBuffer& m) { m.WriteByte(0x1FF); }, {0xFF}},
      {"negative int", [](MessageBuffer& m) { m.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"long", [](MessageBuffer& m) { m.WriteLong(0x0102030405060708LL); }, {8, 7, 6, 5, 4, 3, 2, 1}},
      {"float 1", [](MessageBuffer& m) { m.WriteFloat(1.0f); }, {0, 0, 0x80, 0x3F}},
      {"double 1", [](MessageBuffer& m) { m.WriteDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"bytes", [](MessageBuffer& m) { m.WriteBytes({9, 8}); }, {2, 0, 0, 0, 9, 8}},
      {"key action", [](MessageBuffer& m) { m.WriteKeyAction(KeyAction::REDIR); }, {3}},
  };
  for (auto& c : cases) {
    MessageBuffer mb;
    c.write(mb);
    // A buffer built without a type holds just the four id bytes, so each body starts at offset 4.
    Bytes want{0, 0, 0, 0};
    want.insert(want.end(), c.body.begin(), c.body.end());
    EXPECT_EQ(mb.Array(), want) << c.name;
  }
}

TEST(MessageBuffer, ReadsBackWhatWasWritten) {
  MessageBuffer w(MsgType::UDP_PING, ErrorCode::REJOIN);
  w.WriteShort(static_cast<short>(-3));
  w.WriteInt(123456789);
  w.WriteLong(-9876543210LL);
  w.WriteFloat(2.5f);
  w.WriteDouble(-0.125);
  w.WriteString("h\xC3\xA9llo");
  w.WriteBytes({1, 2, 3});
  // Nothing on the wire tags a field's type, so the reads must follow the order of the writes,
  // starting with the id and head.
  MessageBuffer r(w.Bytes().data(), w.Bytes().size());
  EXPECT_TRUE(r.CanRead());
  EXPECT_EQ(r.ReadInt(), 0);
  EXPECT_EQ(r.ReadMsgType(), MsgType::UDP_PING);
  EXPECT_EQ(r.ReadErrorCode(), ErrorCode::REJOIN);
  EXPECT_EQ(r.ReadShort(), -3);
  EXPECT_EQ(r.ReadInt(), 123456789);
  EXPECT_EQ(r.ReadLong(), -9876543210LL);
  EXPECT_EQ(r.ReadFloat(), 2.5f);
  EXPECT_EQ(r.ReadDouble(), -0.125);
  EXPECT_EQ(r.ReadString(), "h\xC3\xA9llo");
  EXPECT_EQ(r.ReadBytes(), (Bytes{1, 2, 3}));
  EXPECT_FALSE(r.CanRead());
}

TEST(MessageBuffer, CountsBelowOneReadAsEmptyText) {
  for (int count : {0, -1, -100000}) {
    MessageBuffer w;
    w.WriteInt(count);
    w.WriteByte(uint8_t{0x41});
    MessageBuffer r(w.Bytes());
    r.MoveCursor(4);
    EXPECT_EQ(r.ReadString(), "") << count;
    // Four id bytes plus the four-byte count give 8: a negative count must not move the cursor
    // back, and the 0x41 stays unread.
    EXPECT_EQ(r.Cursor(), 8) << count;
  }
}

TEST(MessageBuffer, CountsBeyondTheDataFailBeforeAllocating) {
  for (int32_t count : {5, 0x7FFFFFFF}) {
    MessageBuffer w;
    w.WriteInt(count);
    w.WriteByte(uint8_t{0x41});
    // Two readers, so that each call starts at the count whatever the other did to its cursor.
    MessageBuffer s(w.Bytes()), b(w.Bytes());
    s.MoveCursor(4);
    b.MoveCursor(4);
    EXPECT_THROW(s.ReadString(), std::out_of_range) << count;
    EXPECT_THROW(b.ReadBytes(), std::out_of_range) << count;
  }
  MessageBuffer empty(Bytes{});
  EXPECT_FALSE(empty.CanRead());
  EXPECT_THROW(empty.ReadByte(), std::out_of_range);
  MessageBuffer three(Bytes{1, 2, 3});
  EXPECT_THROW(three.ReadInt(), std::out_of_range);
  EXPECT_THROW(three.getId(), std::out_of_range);
}

TEST(MessageBuffer, LogicFrameWireForm) {
  LogicFrame f;
  f.id = 9;
  f.Set(1, 2, KeyAction::REDIR);
  MessageBuffer mb;
  mb.WriteLogicFrame(f);
  Bytes want{0, 0, 0, 0, 9, 0, 0, 0};
  Bytes actions(18, 0);
  // Actions lie slot by slot, three to a slot: slot 1, action 2 lands at 1 * 3 + 2 = 5, and 18
  // bytes hold six slots.
  actions[5] = 3;
  want.insert(want.end(), actions.begin(), actions.end());
  EXPECT_EQ(mb.Array(), want);
  MessageBuffer r(mb.Bytes());
  r.MoveCursor(4);
  EXPECT_EQ(r.ReadLogicFrame(), f);
}
