// cFileBroadcaster.
#include "engine/net/file_broadcaster.h"

#include "engine/core/report.h"

namespace ZYR {

// Serves a fixed file list to receivers on the local network. The constructor builds the
// announcement (name, then TCP port) for the Broadcaster. Start launches the announcer, the
// connection listener and this thread. Run gives each accepted connection a cFileSender holding
// every file and removes senders that have finished. The senders form a singly linked list through
// cFileSender::next, guarded by lock. Files must be added before Start, and both Stop and the
// destructor join the thread before deleting the remaining senders.
cFileBroadcaster::cFileBroadcaster(uint32_t maxFiles, const char* name, int tcpPort, int udpPort)
    : listenPort(tcpPort), capacity(maxFiles) {
  cNetworkPacket announcement;
  announcement.AddString(name ? name : "");
  announcement.AddInt(tcpPort);
  broadcaster.SetData(udpPort, &announcement, 1000, 0);
}

cFileBroadcaster::~cFileBroadcaster() {
  Stop();
  Join();
  DeleteSenders();
}

bool cFileBroadcaster::AddFile(const char* path) {
  if (started) {
    Error("Cannot add file to file broadcaster once it has started");
    return false;
  }
  if (files.size() >= capacity) {
    Error("Added too many files to file broadcaster");
    return false;
  }
  files.emplace_back(path ? path : "");
  return true;
}

void cFileBroadcaster::Start() {
  if (files.empty()) {
    Error("Failed to start file broadcaster, no files have been added");
    return;
  }
  started = true;
  broadcaster.Start();
  // Only a listener that is not already running is told to accept on the port.
  if (!listener.IsRunning()) listener.AcceptConnections(listenPort);
  ZYRThread::Start();
}

void cFileBroadcaster::Stop() {
  ZYRThread::Stop();
  broadcaster.Stop();
  listener.Stop();
  // Joined before the senders go: the thread may be adding one.
  Join();
  DeleteSenders();
}

void cFileBroadcaster::DeleteSenders() {
  cFileSender* list;
  {
    std::lock_guard<std::mutex> guard(lock);
    // The list is detached under the lock and deleted outside it, so the sender joins in the loop
    // below run without holding lock.
    list = senders;
    senders = nullptr;
  }
  while (list) {
    cFileSender* s = list;
    list = s->next;
    delete s;  // stops, interrupts and joins the sender
  }
}

uint32_t cFileBroadcaster::Run() {
  while (!StopRequested()) {
    while (ZYRSocket* connection = listener.GetNewConnection()) {
      // The capacity equals the file count, so every AddFile below fits.
      auto* sender = new cFileSender(static_cast<uint32_t>(files.size()));
      sender->SetReceiver(connection);
      for (const std::string& f : files) sender->AddFile(f.c_str());
      sender->Start();
      std::lock_guard<std::mutex> guard(lock);
      sender->next = senders;
      senders = sender;
    }
    {
      std::lock_guard<std::mutex> guard(lock);
      // Walks a pointer to each link so a finished sender can be unlinked in place. Every sender
      // that stops running is counted in completed, whether or not its transfer succeeded.
      for (cFileSender** link = &senders; *link;) {
        cFileSender* s = *link;
        if (s->IsRunning()) {
          link = &s->next;
          continue;
        }
        *link = s->next;
        delete s;
        completed++;
      }
    }
    // New connections and finished senders are checked every 300 ms.
    SleepSafe(300);
  }
  return 0;
}

}  // namespace ZYR
