// A stand-in HTTP client: records every request it is given (reading an upload's body the way the
// network would, piece by piece) and answers with scripted replies. A reply can hold the request
// in flight until the test releases it, so a test can poll a connection while its thread waits,
// and an Abort wakes such a held request at once, as the real client's does.
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace ZYR::TestSupport {

struct FakeReply {
  long status = 200;
  std::string body;
  std::string contentType = "text/plain";
  bool announceLength = true;  // Content-Length = the body's size, else none
  int64_t lengthOverride = -1; // a Content-Length that differs from the body (when >= 0)
  size_t piece = 7;            // body bytes per Body call
  bool hold = false;           // wait for Release() (or an Abort) before answering
  Platform::HttpFailure failure = Platform::HttpFailure::None;
  size_t failAfter = 0;        // with Receive: body bytes delivered before the failure
  int code = 7;
  std::string text = "Couldn't connect to server";
};

struct RecordedRequest {
  Platform::HttpRequest request;  // `source` cleared
  std::string body;               // the body as sent, also when it came from a source
  std::vector<size_t> pieces;     // sizes of the source's reads
  std::vector<float> progressAfterPiece;
};

class FakeHttp {
 public:
  static FakeHttp& Get() {
    static FakeHttp instance;
    return instance;
  }
  // Installs the fake as the session factory and forgets every reply and request.
  void Install() {
    std::lock_guard<std::mutex> hold(lock);
    replies.clear();
    requests.clear();
    released = false;
    Platform::SetHttpSessionFactory([]() -> std::unique_ptr<Platform::HttpSession> {
      return std::make_unique<Session>();
    });
  }
  void Uninstall() { Platform::SetHttpSessionFactory(nullptr); }

  void Queue(FakeReply reply) {
    std::lock_guard<std::mutex> hold(lock);
    replies.push_back(std::move(reply));
  }
  void Release() {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
    wake.notify_all();
  }
  // Waits (bounded) until `count` requests have arrived.
  bool WaitForRequests(size_t count) {
    std::unique_lock<std::mutex> hold(lock);
    return wake.wait_for(hold, std::chrono::seconds(10), [&] { return requests.size() >= count; });
  }
  std::vector<RecordedRequest> Requests() {
    std::lock_guard<std::mutex> hold(lock);
    return requests;
  }
  // Read after each piece of an upload's body (the connection's progress, for instance).
  std::function<float()> progressProbe;

 private:
  class Session final : public Platform::HttpSession {
   public:
    Platform::HttpOutcome Perform(const Platform::HttpRequest& request, Platform::HttpReceiver& receiver) override {
      return Get().Serve(*this, request, receiver);
    }
    void Abort() override {
      std::lock_guard<std::mutex> hold(Get().lock);
      aborted = true;
      Get().wake.notify_all();
    }
    void ClearAbort() override {
      std::lock_guard<std::mutex> hold(Get().lock);
      aborted = false;
    }
    bool aborted = false;  // guarded by FakeHttp::lock
  };

  Platform::HttpOutcome Serve(Session& session, const Platform::HttpRequest& request,
                              Platform::HttpReceiver& receiver) {
    using Platform::HttpFailure;
    Platform::HttpOutcome outcome;
    RecordedRequest record;
    record.request = request;
    record.request.source = nullptr;
    record.body = request.body;
    if (request.source) {
      char buffer[65536];
      for (;;) {
        int64_t got = request.source->Read(buffer, sizeof buffer);
        if (got < 0) {
          outcome.failure = HttpFailure::Rejected;
          break;
        }
        if (got == 0) break;
        record.body.append(buffer, size_t(got));
        record.pieces.push_back(size_t(got));
        if (progressProbe) record.progressAfterPiece.push_back(progressProbe());
      }
      outcome.bodySent = record.body.size();
    }
    FakeReply reply;
    {
      std::unique_lock<std::mutex> hold(lock);
      requests.push_back(record);
      wake.notify_all();
      if (session.aborted) outcome.failure = HttpFailure::Aborted;
      if (outcome.failure != HttpFailure::None) return outcome;
      if (!replies.empty()) {
        reply = replies.front();
        replies.pop_front();
      }
      if (reply.hold) wake.wait(hold, [&] { return released || session.aborted; });
      if (session.aborted) {
        outcome.failure = HttpFailure::Aborted;
        return outcome;
      }
    }
    if (reply.failure == HttpFailure::Send || reply.failure == HttpFailure::BadRequest) {
      outcome.failure = reply.failure;
      outcome.code = reply.code;
      outcome.text = reply.text;
      return outcome;
    }
    Platform::HttpResponseHead head;
    head.status = reply.status;
    head.contentType = reply.contentType;
    head.contentLength = reply.lengthOverride >= 0 ? reply.lengthOverride
                         : reply.announceLength    ? int64_t(reply.body.size())
                                                   : -1;
    if (!receiver.Head(head)) {
      outcome.failure = HttpFailure::Rejected;
      return outcome;
    }
    size_t end = reply.failure == HttpFailure::Receive ? std::min(reply.failAfter, reply.body.size()) : reply.body.size();
    for (size_t at = 0; at < end; at += reply.piece) {
      if (!receiver.Body(reply.body.data() + at, std::min(reply.piece, end - at))) {
        outcome.failure = HttpFailure::Rejected;
        return outcome;
      }
    }
    if (reply.failure == HttpFailure::Receive) {
      outcome.failure = HttpFailure::Receive;
      outcome.code = 18;
      outcome.text = "Transferred a partial file";
    }
    return outcome;
  }

  std::mutex lock;
  std::condition_variable wake;
  std::deque<FakeReply> replies;
  std::vector<RecordedRequest> requests;
  bool released = false;
};

}  // namespace ZYR::TestSupport
