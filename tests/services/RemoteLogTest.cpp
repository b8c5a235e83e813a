// The remote error log: digest, once per run, form fields and endpoint, checked against a real
// HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "services/RemoteLog.h"
#include "services/ThirdSdk.h"
#include "tests/services/MiniHttpServer.h"
#include "tests/services/ServicesTestUtil.h"

namespace {

// Keeps every post in memory and sends nothing, for tests that look at the URL and form without a
// server. Field order is preserved, as the form is compared by its last element.
class CountingTransport : public RemoteLogTransport {
 public:
  std::vector<std::pair<std::string, RemoteLogForm>> posts;
  void Post(const std::string& url, const RemoteLogForm& form) override { posts.emplace_back(url, form); }
};

}  // namespace

class RemoteLogTest : public ::testing::Test {
 protected:
  // RemoteLog, ThirdSdk, the settings and the main queue are process-wide, so they are cleared
  // before and after each test; a digest left in md5List would make a later report of the same
  // error look already sent.
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::MainThreadQueue::Instance().Clear();
    engine::Settings::Instance().Reset();
    ThirdSdk::Instance().ResetForTests();
    ThirdSdk::Instance().SetService(analytics);
    log.ResetForTests();
    // Fixed values that come back in the header line, as in "|Error|1.0|TestBox 3|".
    log.versionSource = [] { return std::string("1.0"); };
    log.deviceModelSource = [] { return std::string("TestBox 3"); };
  }
  void TearDown() override {
    log.ResetForTests();
    engine::MainThreadQueue::Instance().Clear();
    engine::Settings::Instance().Reset();
    ThirdSdk::Instance().ResetForTests();
    engine::Log::SetFile("");
    engine::Log::SetEcho(true);
  }
  void UseServer(MiniHttpServer& server) {
    engine::Settings::Instance().Set("remotelog.host", server.hostPort());
    engine::Settings::Instance().Set("remotelog.scheme", "http");
    // The fixture keeps its own pointer to call Flush() and attempted() later. The scheme is set
    // to http above because https is used otherwise.
    curl = std::make_shared<CurlRemoteLogTransport>();
    log.SetTransport(curl);
  }
  void StartAnalyticsWithDeviceId() {
    analytics->deviceId = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
    ThirdSdk::Instance().StartService("0123456789abcdef0123456789abcdef", "desktop");
  }
  // Runs queued actions: the report, then what the report posted (its analytics event).
  void Frames(int n = 3) {
    for (int i = 0; i < n; ++i) RunMainQueue();
  }
  RemoteLog& log = RemoteLog::Instance();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<CurlRemoteLogTransport> curl;
};

TEST_F(RemoteLogTest, DigestIsUpperCaseMd5OfMessageStackAndLineEnds) {
  EXPECT_EQ(RemoteLog::GetMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(RemoteLog::GetMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  auto transport = std::make_shared<CountingTransport>();
  engine::Settings::Instance().Set("remotelog.host", "logs.example.invalid");
  log.SetTransport(transport);
  // sendLog() posts at once, so no queue run is needed before the check; writeLog() leaves the
  // work to the main queue.
  log.sendLog("boom", "at step", "writeLog");
  ASSERT_EQ(transport->posts.size(), 1u);
  // The digest covers the message and the stack, each followed by \r\n, but not the "writeLog"
  // argument. It is also the last field of the form.
  EXPECT_EQ(transport->posts[0].second.back(),
            (std::pair<std::string, std::string>{"md5", RemoteLog::GetMD5("boom\r\nat step\r\n")}));
  EXPECT_EQ(transport->posts[0].first, "https://logs.example.invalid/vex/uploadLog.php");
  EXPECT_EQ(log.md5List.count(RemoteLog::GetMD5("boom\r\nat step\r\n")), 1u);
}

TEST_F(RemoteLogTest, PostsTheFormToTheCollectionEndpoint) {
  MiniHttpServer server;
  UseServer(server);
  StartAnalyticsWithDeviceId();
  log.writeLog("NullReference in step", "GameLogic::Step\nLogicThread::Run");
  EXPECT_TRUE(server.requests().empty()) << "nothing may be sent before the main thread runs";
  Frames();
  ASSERT_TRUE(server.WaitFor(1));
  auto r = server.requests()[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.path, "/vex/uploadLog.php");
  EXPECT_NE(r.contentType.find("application/x-www-form-urlencoded"), std::string::npos);
  std::vector<std::string> names;
  for (auto& [k, v] : r.form) names.push_back(k);
  EXPECT_EQ(names, (std::vector<std::string>{"roleName", "roleID", "logType", "logString", "md5"}));
  EXPECT_EQ(r.Field("roleName"), "TestBox 3");
  EXPECT_EQ(r.Field("roleID"), "0a1b2c3d4e5f60718293a4b5c6d7e8f9");
  EXPECT_EQ(r.Field("logType"), "Error");
  std::string digest = RemoteLog::GetMD5("NullReference in step\r\nGameLogic::Step\nLogicThread::Run\r\n");
  EXPECT_EQ(r.Field("md5"), digest);
  std::string s = r.Field("logString");
  EXPECT_EQ(s.rfind("---", 0), 0u);
  // The header is the first line of logString, without its \r\n, and equals log.output. Only its
  // end is compared with fixed text.
  std::string header = s.substr(0, s.find("\r\n"));
  EXPECT_EQ(header, log.output);
  std::string tail = "|Error|1.0|TestBox 3|0a1b2c3d4e5f60718293a4b5c6d7e8f9";
  // Guards the subtraction below: with a shorter header the unsigned difference would wrap and
  // substr would throw.
  ASSERT_GE(header.size(), tail.size());
  EXPECT_EQ(header.substr(header.size() - tail.size()), tail);
  // After the header come the calling method, a dot and the message, then the stack; the single \n
  // inside the stack is kept as it is.
  EXPECT_EQ(s.substr(header.size()), "\r\nwriteLog.NullReference in step\r\nGameLogic::Step\nLogicThread::Run\r\n");
  // Counted once in analytics, by digest only.
  EXPECT_EQ(std::count(analytics->calls.begin(), analytics->calls.end(), "event ExceptionMD5 " + digest + "=1"), 1);
}

TEST_F(RemoteLogTest, SameErrorFromTheLogicThreadEveryStepIsPostedOncePerRun) {
  MiniHttpServer server;
  UseServer(server);
  std::thread logic([] {
    // All 50 calls have the same message and stack and so the same digest, which leaves one post.
    // Together with the changed stack below that makes two.
    for (int step = 0; step < 50; ++step) RemoteLog::Instance().writeLog("divide by zero", "Force::Apply");
  });
  logic.join();
  log.writeLog("divide by zero", "Collision::Push");  // same message, other stack: a new error
  Frames();
  // A post counts as attempted only once it has ended, so the waiting posts are drained before
  // attempted() is read.
  ASSERT_TRUE(curl->Flush(5));
  ASSERT_TRUE(server.WaitFor(2));
  auto reqs = server.requests();
  EXPECT_EQ(reqs.size(), 2u);
  EXPECT_EQ(curl->attempted(), 2);
  EXPECT_NE(reqs[0].Field("md5"), reqs[1].Field("md5"));
  EXPECT_EQ(log.md5List.size(), 2u);
}

TEST_F(RemoteLogTest, PlatformLogSendsErrorsAssertsAndExceptionsButNotWarningsOrLogs) {
  MiniHttpServer server;
  UseServer(server);
  log.Subscribe();
  log.Subscribe();  // a second subscription would post everything twice
  engine::Log::Info("an ordinary line");
  engine::Log::Warning("a warning");
  engine::Log::Write(engine::LogType::Exception, "thrown in host set-up", "LocalServerLogic::Start");
  engine::Log::Write(engine::LogType::Assert, "assert failed", "");
  engine::Log::Error("plain error");
  Frames();
  ASSERT_TRUE(curl->Flush(5));
  ASSERT_TRUE(server.WaitFor(3));
  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 3u);
  std::vector<std::string> types, firstBodyLines;
  for (auto& r : reqs) {
    types.push_back(r.Field("logType"));
    std::string s = r.Field("logString");
    // Cuts out the second line: a is just past the header's \r\n and the slice ends at the next
    // one, so "...\r\nHandleLog.plain error\r\n" gives "HandleLog.plain error". Reports from the
    // subscription carry the prefix HandleLog instead of writeLog.
    size_t a = s.find("\r\n") + 2;
    firstBodyLines.push_back(s.substr(a, s.find("\r\n", a) - a));
  }
  EXPECT_EQ(types, (std::vector<std::string>{"Exception", "Assert", "Error"}));
  EXPECT_EQ(firstBodyLines, (std::vector<std::string>{"HandleLog.thrown in host set-up", "HandleLog.assert failed",
                                                      "HandleLog.plain error"}));
  log.Unsubscribe();
  engine::Log::Error("after unsubscribe");
  Frames();
  // A still active subscription would have added a fourth digest.
  EXPECT_EQ(log.md5List.size(), 3u);
}

TEST_F(RemoteLogTest, WithoutDeviceIdTheFormHasNoDeviceFields) {
  MiniHttpServer server;
  UseServer(server);
  log.writeLog("early failure", "Main::Awake");  // analytics not started: no device id yet
  Frames();
  ASSERT_TRUE(server.WaitFor(1));
  auto r = server.requests()[0];
  EXPECT_FALSE(r.Has("roleName"));
  EXPECT_FALSE(r.Has("roleID"));
  std::string header = r.Field("logString").substr(0, r.Field("logString").find("\r\n"));
  // Without the device part the header ends at the version, so its last 10 characters are
  // "|Error|1.0".
  EXPECT_EQ(header.substr(header.size() - std::string("|Error|1.0").size()), "|Error|1.0");
  // Known device id but unknown model: still no device part.
  StartAnalyticsWithDeviceId();
  log.deviceModelSource = [] { return std::string(); };
  log.writeLog("second failure", "");
  Frames();
  ASSERT_TRUE(server.WaitFor(2));
  // An id alone is not enough: with an empty model the id is left out of the form too.
  EXPECT_FALSE(server.requests()[1].Has("roleID"));
}

TEST_F(RemoteLogTest, NoHostMeansNothingPostedAndTheReportStaysInTheLocalLog) {
  std::string dir = FreshTempDir("remotelog");
  engine::Log::SetFile(dir + "/whirlbump.log");
  auto transport = std::make_shared<CountingTransport>();
  log.SetTransport(transport);
  StartAnalyticsWithDeviceId();
  log.writeLog("lost texture", "Resources::Load");
  Frames();
  EXPECT_TRUE(transport->posts.empty());
  // The error is recorded as seen even though nothing was posted.
  EXPECT_EQ(log.md5List.size(), 1u);
  // Detaches the log from the file before it is read back and its folder removed.
  engine::Log::SetFile("");
  std::ifstream in(dir + "/whirlbump.log");
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_NE(all.str().find("writeLog.lost texture"), std::string::npos);
  // The installation's id stays out of the log file; the model and a short prefix remain.
  EXPECT_EQ(all.str().find("0a1b2c3d4e5f60718293a4b5c6d7e8f9"), std::string::npos);
  EXPECT_NE(all.str().find("|TestBox 3|0a1b****"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST_F(RemoteLogTest, BadHostOrSchemeSettingsAreRefusedOrReplaced) {
  auto& st = engine::Settings::Instance();
  st.Set("remotelog.host", "evil.example/../x?y=");
  // A host with path or query characters gives an empty URL rather than being cut down to its
  // valid part; a host with a port, as below, is accepted.
  EXPECT_EQ(log.EndpointUrl(), "");
  st.Set("remotelog.host", "logs.example.invalid:8443");
  st.Set("remotelog.scheme", "file");
  // The scheme "file" is replaced by https, whereas http is taken as set.
  EXPECT_EQ(log.EndpointUrl(), "https://logs.example.invalid:8443/vex/uploadLog.php");
  st.Set("remotelog.scheme", "http");
  EXPECT_EQ(log.EndpointUrl(), "http://logs.example.invalid:8443/vex/uploadLog.php");
}

TEST_F(RemoteLogTest, AHostThatNeverAnswersDoesNotHoldTheMainThread) {
  // Accepts connections (the kernel's backlog) but never reads or answers.
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed port makes the kernel choose a free one; getsockname() then writes it into a, from
  // where it goes into the host setting.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::listen(fd, 4);
  engine::Settings::Instance().Set("remotelog.host", "127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
  engine::Settings::Instance().Set("remotelog.scheme", "http");
  {
    auto transport = std::make_shared<CurlRemoteLogTransport>();
    log.SetTransport(transport);
    log.sendLog("stuck", "", "writeLog");
    // sendLog has returned while the post is still waiting for its answer.
    EXPECT_EQ(transport->attempted(), 0);
    // log has to let go of its reference first, so that the transport is destroyed at the closing
    // brace, where the local pointer ends, and not later in TearDown.
    log.SetTransport(nullptr);
    // Dropping the transport aborts the waiting post instead of sitting out its timeout.
  }
  ::close(fd);
}
