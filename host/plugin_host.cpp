/*
 * Creates an effect, forwards the host's requests to it and answers what it asks in return.
 * createEffect runs the module's entry point and registers the record, which lets the static
 * audioMaster callback find the PluginHost that owns a call. From there answer logs the call and
 * copies out any events, up to the limits in the options. Block calls go through runBlock, which
 * numbers them so that calls and events can be matched to the block that caused them. close must
 * come before the module is unloaded, and the destructor sees to that order.
 */
#include "host/plugin_host.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

// The host callback has no user pointer, so the host of a call is found from its effect record.
// During the entry call the record is not known yet (the effect may even pass none), so the host
// that is calling the entry point answers.
class HostRegistry {
public:
  // Called once the entry point has returned a record; the registry stores the pointers only and
  // owns neither object.
  void add(const AEffect* effect, PluginHost* host) {
    std::lock_guard lock(mutex);
    entries.emplace_back(effect, host);
  }
  void remove(const AEffect* effect) {
    std::lock_guard lock(mutex);
    std::erase_if(entries, [effect](const auto& entry) { return entry.first == effect; });
  }
  PluginHost* find(const AEffect* effect) {
    // The lock covers the search alone and is released before the host answers, so answering a
    // call does not hold up other hosts.
    std::lock_guard lock(mutex);
    auto found = std::find_if(entries.begin(), entries.end(),
                              [effect](const auto& entry) { return entry.first == effect; });
    return found == entries.end() ? nullptr : found->second;
  }

private:
  std::mutex mutex;
  std::vector<std::pair<const AEffect*, PluginHost*>> entries;
};

// Never destroyed, so that a host that outlives the static objects can still close its effect.
HostRegistry& registry() {
  static HostRegistry* instance = new HostRegistry;
  return *instance;
}

// Kept per thread, so hosts creating effects on different threads do not answer for each other.
thread_local PluginHost* hostInEntryCall = nullptr;

// Room reserved up front, so that recording within it allocates nothing during block calls.
constexpr std::size_t kReservedRecords = 4096;

} // namespace

PluginHost::PluginHost(HostOptions hostOptions) : options(hostOptions) {
  callRecord.reserve(std::min(options.callLimit, kReservedRecords));
  eventRecord.reserve(std::min(options.eventLimit, kReservedRecords));
}

PluginHost::~PluginHost() {
  close();
}

bool PluginHost::load(const std::string& path) {
  if (!module.load(path)) {
    errorText = module.error();
    return false;
  }
  return true;
}

bool PluginHost::createEffect() {
  if (module.entry() == nullptr) {
    errorText = "no module loaded";
    return false;
  }
  if (effectRecord != nullptr) {
    errorText = "this host already has an effect";
    return false;
  }
  // The previous value is put back afterwards rather than cleared, so an entry call made inside
  // another one leaves the outer host answering again.
  PluginHost* outerHost = std::exchange(hostInEntryCall, this);
  effectRecord = module.entry()(&PluginHost::audioMaster);
  hostInEntryCall = outerHost;
  if (effectRecord == nullptr) {
    errorText = "the entry point gave no effect";
    return false;
  }
  registry().add(effectRecord, this);
  return true;
}

VstIntPtr PluginHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  if (effectRecord == nullptr) {
    return 0;
  }
  return effectRecord->dispatcher(effectRecord, opcode, index, value, ptr, opt);
}

VstIntPtr PluginHost::close() {
  if (effectRecord == nullptr) {
    return 0;
  }
  // The record stays registered while effClose runs, so calls the effect makes while closing still
  // reach this host. Afterwards the pointer may dangle; it is used only as a key for removal and
  // then dropped.
  VstIntPtr result = dispatch(effClose);
  registry().remove(effectRecord);
  effectRecord = nullptr;
  return result;
}

VstIntPtr PluginHost::setProgramName(const std::string& name) {
  // The request takes a writable pointer, so the effect gets a copy and the caller's string cannot
  // be changed through it.
  std::string text = name;
  return dispatch(effSetProgramName, 0, 0, text.data());
}

std::string PluginHost::programName() {
  // More room than the convention's 24 bytes, so that an effect that writes too much harms nothing.
  char buffer[256] = {};
  getProgramName(buffer);
  // The length is bounded by the buffer, so a text without a terminator ends at 256 characters
  // instead of reading past the array.
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::string PluginHost::readText(VstInt32 opcode, VstInt32 index) {
  // More room than any convention's size, for the same reason.
  char buffer[256] = {};
  dispatch(opcode, index, 0, buffer);
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

VstIntPtr PluginHost::canDo(const std::string& text) {
  std::string question = text;
  return dispatch(effCanDo, 0, 0, question.data());
}

std::optional<ERect> PluginHost::editorRect() {
  ERect* rect = nullptr;
  // The effect stores a pointer to a rectangle it owns; the result is a copy, so it does not
  // depend on how long that memory lasts.
  dispatch(effEditGetRect, 0, 0, &rect);
  if (rect == nullptr) {
    return std::nullopt;
  }
  return *rect;
}

void PluginHost::setParameter(VstInt32 index, float value) {
  if (effectRecord != nullptr) {
    effectRecord->setParameter(effectRecord, index, value);
  }
}

float PluginHost::getParameter(VstInt32 index) {
  return effectRecord == nullptr ? 0.0f : effectRecord->getParameter(effectRecord, index);
}

void PluginHost::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
  runBlock(effectRecord == nullptr ? nullptr : effectRecord->process, inputs, outputs, sampleFrames);
}

void PluginHost::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  runBlock(effectRecord == nullptr ? nullptr : effectRecord->processReplacing, inputs, outputs, sampleFrames);
}

void PluginHost::runBlock(AEffectProcessProc proc, float** inputs, float** outputs, VstInt32 sampleFrames) {
  // Covers both a missing effect and an effect that leaves this function pointer null; such a call
  // is not counted as a block.
  if (proc == nullptr) {
    return;
  }
  // Blocks are numbered from 0: during the third block call blocksDone is still 2, so calls and
  // events made in it carry 2.
  blockInProgress = blocksDone;
  proc(effectRecord, inputs, outputs, sampleFrames);
  blockInProgress = -1;
  ++blocksDone;
}

void PluginHost::clearCalls() {
  callRecord.clear();
  callsOverLimit = 0;
}

void PluginHost::clearEvents() {
  eventRecord.clear();
  eventsOverLimit = 0;
}

VstIntPtr VSTCALLBACK PluginHost::audioMaster(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                              VstIntPtr value, void* ptr, float opt) {
  // The record is tried first, and the host in an entry call is the fallback for a null or not yet
  // registered one. With neither, the answer is 0 and nothing is recorded.
  PluginHost* host = effect == nullptr ? nullptr : registry().find(effect);
  if (host == nullptr) {
    host = hostInEntryCall;
  }
  if (host == nullptr) {
    return 0;
  }
  return host->answer(HostCall{opcode, index, value, opt, effect, ptr, host->blockInProgress}, ptr);
}

VstIntPtr PluginHost::answer(const HostCall& call, void* ptr) {
  // Recorded before the switch, so requests that only get the default 0 show up in the record too.
  recordCall(call);
  switch (call.opcode) {
  case audioMasterVersion:
    return options.versionAnswer;
  case audioMasterWantMidi:
    return 1;
  case audioMasterProcessEvents:
    copyEvents(static_cast<const VstEvents*>(ptr));
    return 1;
  default:
    return 0;
  }
}

void PluginHost::recordCall(const HostCall& call) {
  if (callRecord.size() < options.callLimit) {
    callRecord.push_back(call);
  } else {
    ++callsOverLimit;
  }
}

void PluginHost::copyEvents(const VstEvents* events) {
  if (events == nullptr) {
    return;
  }
  // The list runs on past its declared two entries for as many as numEvents says.
  VstEvent* const* list = &events->events[0];
  for (VstInt32 i = 0; i < events->numEvents; ++i) {
    const VstEvent* event = list[i];
    // Null entries are skipped and count neither as received nor as dropped.
    if (event == nullptr) {
      continue;
    }
    // The loop goes on past the limit to count the rest: with 4095 of 4096 kept, a list of three
    // adds one event and two drops.
    if (eventRecord.size() >= options.eventLimit) {
      ++eventsOverLimit;
      continue;
    }
    ReceivedEvent copy;
    copy.block = blockInProgress;
    copy.type = event->type;
    copy.byteSize = event->byteSize;
    copy.deltaFrames = event->deltaFrames;
    copy.flags = event->flags;
    if (event->type == kVstMidiType) {
      // Both event records are 32 bytes and begin with the same four fields, so the type decides
      // how the remaining 16 bytes are read.
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
      copy.noteLength = midi->noteLength;
      copy.noteOffset = midi->noteOffset;
      std::memcpy(copy.midiData, midi->midiData, sizeof copy.midiData);
      // Plain char may be signed or unsigned depending on the platform; the casts fix detune as
      // signed and the release velocity as unsigned.
      copy.detune = static_cast<std::int8_t>(midi->detune);
      copy.noteOffVelocity = static_cast<std::uint8_t>(midi->noteOffVelocity);
    }
    eventRecord.push_back(copy);
  }
}
