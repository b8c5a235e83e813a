// The byte writer and reader of every LAN message: little-endian fields appended at the end,
// read back in the same order from a cursor. Every message starts with a six-byte head: int
// sequence id (-1 for single-sent messages), byte MsgType, byte ErrorCode.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "lan/LanTypes.h"

class MessageBuffer {
 public:
  // Writing without a type: only the four-byte sequence id slot.
  MessageBuffer();
  // Writing a message: id slot, type, result code.
  explicit MessageBuffer(MsgType t, ErrorCode c = ErrorCode::GOOD);
  // Reading received bytes; cursor at 0.
  MessageBuffer(const uint8_t* data, size_t size);
  explicit MessageBuffer(std::vector<uint8_t> bytes);

  std::vector<uint8_t> Array() const { return byteList; }
  const std::vector<uint8_t>& Bytes() const { return byteList; }
  int Size() const { return static_cast<int>(byteList.size()); }
  bool CanRead() const { return cursor < Size(); }
  int Cursor() const { return cursor; }
  int Remaining() const { return cursor >= Size() ? 0 : Size() - cursor; }
  void MoveCursor(int n) { cursor += n; }
  void Reset() { cursor = 0; }

  // The sequence id at offset 0, whatever the cursor.
  int getId() const;
  void setId(int i);

  void WriteByte(uint8_t v) { byteList.push_back(v); }
  void WriteByte(short v) { WriteByte(static_cast<uint8_t>(v & 0xFF)); }
  void WriteByte(int v) { WriteByte(static_cast<uint8_t>(v & 0xFF)); }
  void WriteShort(short v);
  void WriteShort(int v) { WriteShort(static_cast<short>(static_cast<uint16_t>(v & 0xFFFF))); }
  void WriteInt(int32_t v);
  void WriteLong(int64_t v);
  void WriteFloat(float v);
  void WriteDouble(double v);
  // Count of UTF-16 code units, then one byte per unit (its low 8 bits): Latin-1 only survives.
  void WriteString(const std::string& utf8);
  void WriteBytes(const std::vector<uint8_t>& b);
  void WriteMsgType(MsgType t) { WriteByte(static_cast<uint8_t>(t)); }
  void WriteErrorCode(ErrorCode c) { WriteByte(static_cast<uint8_t>(c)); }
  void WriteKeyAction(KeyAction a) { WriteByte(static_cast<uint8_t>(a)); }
  void WriteLogicFrame(const LogicFrame& f);

  // Reads throw std::out_of_range when they would pass the end. Counts are checked against the
  // bytes left before anything is allocated.
  uint8_t ReadByte();
  short ReadShort();
  int32_t ReadInt();
  int64_t ReadLong();
  float ReadFloat();
  double ReadDouble();
  // Bytes 0..255 become the characters U+0000..U+00FF (returned as UTF-8).
  std::string ReadString();
  std::vector<uint8_t> ReadBytes();
  MsgType ReadMsgType() { return static_cast<MsgType>(ReadByte()); }
  ErrorCode ReadErrorCode() { return static_cast<ErrorCode>(ReadByte()); }
  KeyAction ReadKeyAction() { return static_cast<KeyAction>(ReadByte()); }
  LogicFrame ReadLogicFrame();

  static constexpr int HeadSize = 6;
  static constexpr int FrameWireSize = 4 + constNum::MaxPlayer * constNum::MaxFrame;

 private:
  void Need(int n) const;
  std::vector<uint8_t> byteList;
  int32_t cursor = 0;
};
