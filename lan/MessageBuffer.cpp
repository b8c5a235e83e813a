// Little-endian field encoding of LAN messages.
#include "lan/MessageBuffer.h"

#include <cstring>
#include <type_traits>

namespace {

template <class T>
void PutLE(std::vector<uint8_t>& out, T v) {
  // Both helpers carry the value in a 64-bit integer, so a wider type would not fit.
  static_assert(sizeof(T) <= 8);
  uint64_t u = 0;
  // Copies the bit pattern instead of converting the value, so floats and negative numbers
  // survive: int16_t -2 gives 0xFFFE and goes out as FE FF.
  std::memcpy(&u, &v, sizeof(T));
  for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

template <class T>
T GetLE(const uint8_t* p) {
  uint64_t u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  T v;
  std::memcpy(&v, &u, sizeof(T));
  return v;
}

// UTF-8 to UTF-16 code units; a malformed byte counts as one unit of its own value.
std::vector<uint16_t> ToUtf16(const std::string& s) {
  std::vector<uint16_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t len = 1;
    // Tested from the highest lead byte down. 0xF8 and above land in the three-byte case, but the
    // check after the loop rejects them.
    if (c >= 0xF0 && c < 0xF8) cp = c & 0x07, len = 4;
    else if (c >= 0xE0) cp = c & 0x0F, len = 3;
    else if (c >= 0xC0) cp = c & 0x1F, len = 2;
    // A sequence cut off by the end of the string is not ok, which also keeps the loop below from
    // reading past it.
    bool ok = c < 0x80 || (len > 1 && i + len <= s.size());
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || (c >= 0x80 && c < 0xC0) || c >= 0xF8) {
      out.push_back(c);
      // Only the bad byte is skipped; the bytes after it are decoded afresh.
      i += 1;
      continue;
    }
    // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, giving D83D and DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
    i += len;
  }
  return out;
}

}  // namespace

// The four zero bytes hold the id's place until setId overwrites them; fields are appended behind.
MessageBuffer::MessageBuffer() : byteList(4, 0) {}

MessageBuffer::MessageBuffer(MsgType t, ErrorCode c) : byteList(4, 0) {
  WriteMsgType(t);
  WriteErrorCode(c);
}

// The bytes are taken as they are, with no id slot added, since received data already begins with
// one.
MessageBuffer::MessageBuffer(const uint8_t* data, size_t size) : byteList(data, data + size) {}
MessageBuffer::MessageBuffer(std::vector<uint8_t> bytes) : byteList(std::move(bytes)) {}

void MessageBuffer::Need(int n) const {
  // MoveCursor is unchecked, so the cursor may be negative or past the end here. Subtracting
  // instead of adding n keeps a huge count from overflowing.
  if (n < 0 || cursor < 0 || cursor > Size() || Size() - cursor < n)
    throw std::out_of_range("MessageBuffer: read of " + std::to_string(n) + " bytes at " + std::to_string(cursor) +
                            " passes the end (" + std::to_string(Size()) + " bytes)");
}

int MessageBuffer::getId() const {
  if (byteList.size() < 4) throw std::out_of_range("MessageBuffer: no sequence id");
  return GetLE<int32_t>(byteList.data());
}

void MessageBuffer::setId(int i) {
  // A buffer built from fewer than four bytes is padded first; the id is then written in place,
  // not appended.
  if (byteList.size() < 4) byteList.resize(4, 0);
  for (int k = 0; k < 4; ++k) byteList[k] = static_cast<uint8_t>(static_cast<uint32_t>(i) >> (8 * k));
}

void MessageBuffer::WriteShort(short v) { PutLE<int16_t>(byteList, v); }
void MessageBuffer::WriteInt(int32_t v) { PutLE<int32_t>(byteList, v); }
void MessageBuffer::WriteLong(int64_t v) { PutLE<int64_t>(byteList, v); }
void MessageBuffer::WriteFloat(float v) { PutLE<float>(byteList, v); }
void MessageBuffer::WriteDouble(double v) { PutLE<double>(byteList, v); }

void MessageBuffer::WriteString(const std::string& utf8) {
  auto units = ToUtf16(utf8);
  // Counts units, not UTF-8 bytes: "é" is two bytes in memory but goes out as count 1 and byte E9.
  WriteInt(static_cast<int32_t>(units.size()));
  for (uint16_t u : units) byteList.push_back(static_cast<uint8_t>(u & 0xFF));
}

void MessageBuffer::WriteBytes(const std::vector<uint8_t>& b) {
  WriteInt(static_cast<int32_t>(b.size()));
  byteList.insert(byteList.end(), b.begin(), b.end());
}

void MessageBuffer::WriteLogicFrame(const LogicFrame& f) {
  WriteInt(f.id);
  for (int s = 0; s < constNum::MaxPlayer; ++s)
    for (int k = 0; k < constNum::MaxFrame; ++k) WriteByte(static_cast<uint8_t>(f.actions[s][k]));
}

uint8_t MessageBuffer::ReadByte() {
  Need(1);
  return byteList[cursor++];
}

// Need runs before the cursor moves, so a failed read leaves it where it was.
#define WB_READ_LE(T)                           \
  Need(static_cast<int>(sizeof(T)));            \
  T v = GetLE<T>(byteList.data() + cursor);     \
  cursor += static_cast<int>(sizeof(T));        \
  return v

short MessageBuffer::ReadShort() { WB_READ_LE(int16_t); }
int32_t MessageBuffer::ReadInt() { WB_READ_LE(int32_t); }
int64_t MessageBuffer::ReadLong() { WB_READ_LE(int64_t); }
float MessageBuffer::ReadFloat() { WB_READ_LE(float); }
double MessageBuffer::ReadDouble() { WB_READ_LE(double); }
#undef WB_READ_LE

std::string MessageBuffer::ReadString() {
  int32_t count = ReadInt();
  // A zero or negative count yields an empty string and consumes just the count.
  if (count < 1) return {};
  Need(count);  // before anything is allocated: a huge count fails here
  std::string out;
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    uint8_t b = byteList[cursor++];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
    } else {
      // Values from 0x80 take two UTF-8 bytes: E9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

std::vector<uint8_t> MessageBuffer::ReadBytes() {
  int32_t len = ReadInt();
  // Unlike ReadString, a negative count is an error here.
  if (len < 0) throw std::out_of_range("MessageBuffer: negative byte count " + std::to_string(len));
  Need(len);
  std::vector<uint8_t> out(byteList.begin() + cursor, byteList.begin() + cursor + len);
  cursor += len;
  return out;
}

LogicFrame MessageBuffer::ReadLogicFrame() {
  // Checks the whole frame at once, so a truncated one throws before any field is consumed.
  Need(FrameWireSize);
  LogicFrame f{};
  f.id = ReadInt();
  for (int s = 0; s < constNum::MaxPlayer; ++s)
    for (int k = 0; k < constNum::MaxFrame; ++k) f.actions[s][k] = static_cast<std::remove_reference_t<decltype(f.actions[s][k])>>(ReadByte());
  return f;
}
