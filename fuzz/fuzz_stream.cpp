// A sequence of datagrams from a few peers into one stream's arrival path, with worker passes in
// between; one stream lives for the whole run and keeps its state from one input to the next, and
// its stores must stay within their limits after every input.
// Input: records of [peer byte][length byte][length bytes]; a peer byte with its top bit set also
// runs a pass 10 ms later.
#include <cstdint>

#include "FuzzKit.h"
#include "lan/MessageBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzkit::Net();
  static MsgStreamCtrl* stream = nullptr;
  static int64_t now = 0;
  static uint64_t delivered = 0;
  if (!stream) {
    stream = new MsgStreamCtrl();
    stream->initManual(17787, "Fuzz#");
    stream->SubscribeNetMsgCmd([](MsgType, ErrorCode, MessageBuffer& mb, const lan::IPEndPoint&) {
      ++delivered;
      // Handlers read bodies; a short one throws and the stream must go on.
      if (mb.CanRead()) mb.ReadInt();
    });
  }
  size_t i = 0;
  while (i + 2 <= size) {
    uint8_t peer = data[i];
    size_t len = data[i + 1];
    i += 2;
    if (len > size - i) len = size - i;
    lan::IPEndPoint from{0x0A000100u + (peer & 3), static_cast<uint16_t>(17789 + ((peer >> 2) & 1))};
    stream->OnDatagram(data + i, len, from);
    i += len;
    if (peer & 0x80) stream->Pass(now += 10);
  }
  stream->Pass(now += 1);
  fuzzkit::CheckBounds(*stream);
  return 0;
}
