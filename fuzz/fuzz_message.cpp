// One datagram as a message: the head, then the handlers of the client and the host for its type,
// as the stream would hand it on. Read errors are the expected outcome of bad input; anything
// else (a crash, a sanitizer report, an allocation beyond the input) is a fault.
#include <cstdint>
#include <stdexcept>

#include "FuzzKit.h"
#include "lan/LocalClientLogic.h"
#include "lan/LocalServerLogic.h"
#include "lan/MessageBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzkit::Net();
  // One host and client for the whole run: what their streams store must stay bounded. Only the
  // host's record of closed frames grows with time, as in a match, so it is renewed when that gets
  // long.
  static LocalServerLogic* host = nullptr;
  static LocalClientLogic* client = nullptr;
  if (!host || host->closedFrameCount() > 200000) {
    delete host;
    delete client;
    host = new LocalServerLogic();
    host->SetHostKey(123456789);
    client = new LocalClientLogic();
    client->Init();
    client->SelectServerByAddress("10.0.0.1:17789");
  }
  static int64_t now = 0;
  const lan::IPEndPoint from{0x0A000001, 17789};
  MessageBuffer probe(data, size);
  try {
    probe.ReadInt();
    MsgType t = probe.ReadMsgType();
    ErrorCode c = probe.ReadErrorCode();
    MessageBuffer a(data, size), b(data, size);
    a.MoveCursor(MessageBuffer::HeadSize);
    b.MoveCursor(MessageBuffer::HeadSize);
    try {
      client->OnNetMsgCmd(t, c, a, from);
    } catch (const std::out_of_range&) {
    }
    try {
      host->OnNetMsgCmd(t, c, b, from);
      // Drive the frame clock a little so inputs land in frames.
      host->Tick();
    } catch (const std::out_of_range&) {
    }
  } catch (const std::out_of_range&) {
  }
  // Every field reader on the raw bytes.
  for (int k = 0; k < 8; ++k) {
    MessageBuffer r(data, size);
    try {
      while (r.CanRead()) switch ((k + r.Cursor()) % 8) {
          case 0: r.ReadString(); break;
          case 1: r.ReadBytes(); break;
          case 2: r.ReadLogicFrame(); break;
          case 3: r.ReadLong(); break;
          case 4: r.ReadDouble(); break;
          case 5: r.ReadShort(); break;
          case 6: r.ReadFloat(); break;
          default: r.ReadByte(); break;
        }
    } catch (const std::out_of_range&) {
    }
  }
  host->stream()->Pass(++now);
  client->stream()->Pass(now);
  fuzzkit::CheckBounds(*host->stream());
  fuzzkit::CheckBounds(*client->stream());
  engine::MainThreadQueue::Instance().Clear();
  return 0;
}
