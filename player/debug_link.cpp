// The debugger link: the hook before every instruction, the dumps, the pause and its messages.
#include "player/debug_link.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/commands/debugger.h"
#include "platform/window.h"
#include "player/window_events.h"
#include "vm/memory/machine_memory.h"

namespace ZYR {

namespace {

using Clock = std::chrono::steady_clock;
namespace DM = DebugMessages;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Between polls of a pause or of a full send queue: short enough that a step answers at once,
// long enough that a waiting player uses no processor to speak of.
void Nap() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// The player window's events, handled as the frame pump handles them.
bool PumpWindowEvents() {
  Platform::WindowEvent event;
  while (Platform::PollWindowEvent(&event))
    if (HandleWindowEvent(event)) return true;
  return false;
}

}  // namespace

DebugLink& TheDebugLink() {
  static DebugLink link;
  return link;
}

void DebugLink::Connect(Machine* machine, EventPump pump) {
  machine_ = machine;
  pump_ = pump ? std::move(pump) : EventPump(&PumpWindowEvents);
  SetDebuggerRequestHandler([] { TheDebugLink().Request(); });
}

void DebugLink::Request() {
  requested_ = true;
  if (machine_ && !machine_->HasInstructionHook())
    machine_->SetInstructionHook([this](uint32_t) { return BeforeInstruction(); });
}

void DebugLink::ProgramLoaded() {
  debugHosting = false;
  debugActive = false;
  stepLine = -1;
  debugMode = kPauseAlways;
  targetLine = 0;
  requested_ = false;
  RemoveHook();
}

void DebugLink::End() {
  if (debugHosting && network_) network_->Disconnect();
  network_.reset();
  debugHosting = false;
  debugActive = false;
}

void DebugLink::RemoveHook() {
  if (machine_ && machine_->HasInstructionHook()) machine_->SetInstructionHook(nullptr);
}

void DebugLink::Detach() {
  debugMode = kRunFreely;
  debugActive = false;
}

bool DebugLink::BeforeInstruction() {
  if (requested_) {
    requested_ = false;
    if (!debugHosting) {
      if (!network_) network_ = std::make_unique<cNetwork>();
      network_->HostNetwork(kNetworkName, kClientName, kPort);
      gone_.clear();
      debugHosting = true;
    }
    if (!debugActive) {
      debugActive = true;
      debugMode = kPauseAlways;
    }
  }
  if (!debugActive) {
    // Detached: the machine goes back to running without the hook.
    RemoveHook();
    return true;
  }
  if (NetworkRunning()) DropDisconnectedClients();
  if (NetworkRunning()) {
    switch (WaitForNetwork()) {
      case Wait::kQuit: return false;
      case Wait::kStalled: Detach(); return true;
      case Wait::kReady: SendDump(); break;
    }
  }
  // A debugger that left took the link with it: nothing to pause for.
  if (!debugActive) return true;

  const int line = machine_->CurrentLine();
  switch (debugMode) {
    case kRunFreely:
      return true;
    case kStep:
      if (line == stepLine) return true;
      break;
    case kRunToLine:
      if (line != targetLine) {
        ApplyMessages();
        if (NetworkRunning()) DropDisconnectedClients();
        return true;
      }
      break;
    default:
      break;
  }
  return Pause() != PauseEnd::kQuit;
}

DebugLink::PauseEnd DebugLink::Pause() {
  const auto start = Clock::now();
  for (;;) {
    if (ApplyMessages()) return PauseEnd::kMessage;
    if (!NetworkRunning()) {
      // Nobody can reach the link any more.
      Detach();
      return PauseEnd::kDetached;
    }
    const bool wasActive = debugActive;
    const int records = DropDisconnectedClients();
    if (wasActive && !debugActive) return PauseEnd::kDetached;
    if (records == 1 && SecondsSince(start) > kDetachSeconds) {
      Detach();
      return PauseEnd::kDetached;
    }
    if (QuitRequested()) return PauseEnd::kQuit;
    Nap();
  }
}

bool DebugLink::QuitRequested() {
  if (!pump_ || !pump_()) return false;
  // The pump took the quit event: leave the link, and hand the quit back to the frame pump, which
  // sees it once the slice ends (the hook ends it now).
  Detach();
  Platform::PostQuit();
  return true;
}

DebugLink::Wait DebugLink::WaitForNetwork() {
  size_t queued = network_->OutgoingCount();
  if (queued < kMaxQueuedMessages) return Wait::kReady;
  auto progress = Clock::now();
  while (NetworkRunning() && queued >= kMaxQueuedMessages / 2) {
    if (QuitRequested()) return Wait::kQuit;
    Nap();
    const size_t now = network_->OutgoingCount();
    if (now < queued) progress = Clock::now();
    queued = now;
    if (SecondsSince(progress) > kStallSeconds) return Wait::kStalled;
  }
  return Wait::kReady;
}

int DebugLink::DropDisconnectedClients() {
  int records = 0;
  for (uint32_t id = network_->GetFirstClient(); id != 0; id = network_->GetNextClient()) {
    ++records;
    if (!network_->GetClientDisconnected(id)) continue;
    // A record stays until the network's thread removes it: it is deleted (and ends the link)
    // once.
    if (std::find(gone_.begin(), gone_.end(), id) != gone_.end()) continue;
    gone_.push_back(id);
    network_->DeleteClient(id);
    debugActive = false;
  }
  return records;
}

void DebugLink::Send(const cNetworkPacket& packet) {
  auto* message = new cNetworkMessage;
  message->packet = packet;
  network_->SendMessage(0, message);
}

void DebugLink::SendDump() {
  namespace MM = MachineMemory;
  cNetworkPacket line;
  line.AddInt(DM::kLine);
  line.AddInt(machine_->CurrentLine());
  Send(line);

  const uint32_t globalCells = static_cast<uint32_t>(std::max(machine_->GlobalSize(), 0)) / 4;
  for (uint32_t first = 0; first < globalCells; first += DM::kChunk) {
    cNetworkPacket chunk;
    DM::FillCellChunk(chunk, DM::kGlobals, machine_->GlobalsOffset(), first,
                      std::min(first + DM::kChunk, globalCells), globalTexts_);
    Send(chunk);
  }

  const int depth = machine_->CallDepth();
  for (int first = 0; first < depth; first += static_cast<int>(DM::kChunk)) {
    const int end = std::min(first + static_cast<int>(DM::kChunk), depth);
    cNetworkPacket chunk;
    chunk.AddInt(DM::kCallStack);
    chunk.AddInt(depth);
    chunk.AddInt(first);
    chunk.AddInt(end);
    for (int j = first; j < end; ++j) chunk.AddInt(machine_->LineBeforeTarget(machine_->ReturnRecord(j)));
    Send(chunk);
  }

  const uint32_t base = machine_->StackBase(), top = machine_->StackTop();
  const uint32_t stackCells = top > base && MM::InRange(base, top - base) ? (top - base) / 4 : 0;
  for (uint32_t first = 0; first < stackCells; first += DM::kChunk) {
    cNetworkPacket chunk;
    DM::FillCellChunk(chunk, DM::kValueStack, base, first, std::min(first + DM::kChunk, stackCells), stackTexts_);
    Send(chunk);
  }
}

bool DebugLink::ApplyMessages() {
  bool endsPause = false;
  while (NetworkRunning()) {
    std::unique_ptr<cNetworkMessage> message(network_->TakeMessage());
    if (!message) break;
    Apply(*message, &endsPause);
  }
  return endsPause;
}

void DebugLink::Apply(cNetworkMessage& message, bool* endsPause) {
  cNetworkPacket& in = message.packet;
  // A received message's cursor marks the end of its payload.
  const uint32_t payload = in.GetPos();
  in.Reset();
  const int32_t type = in.GetInt();
  // Every message but an element query ends a pause.
  *endsPause = *endsPause || type != DM::kQueries;
  switch (type) {
    case DM::kGlobalTexts: {
      const uint32_t cells = static_cast<uint32_t>(std::max(machine_->GlobalSize(), 0)) / 4;
      DM::ReadTextCells(in, payload, cells, &globalTexts_);
      cNetworkPacket ack;
      ack.AddInt(DM::kTableAck);
      Send(ack);
      break;
    }
    case DM::kStackTexts:
      DM::ReadTextCells(in, payload, machine_->StackSize() / 4, &stackTexts_);
      break;
    case DM::kQueries: {
      cNetworkPacket answers;
      DM::AnswerQueries(in, payload, machine_->GlobalsOffset(), static_cast<uint32_t>(std::max(machine_->GlobalSize(), 0)),
                        &answers);
      Send(answers);
      break;
    }
    case DM::kStep:
      debugMode = kStep;
      stepLine = machine_->CurrentLine();
      break;
    case DM::kRunToLine:
      debugMode = kRunToLine;
      targetLine = in.GetInt();
      break;
    case DM::kRunFreely:
      Detach();
      break;
    default:
      break;
  }
}

}  // namespace ZYR
