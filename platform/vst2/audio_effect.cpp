/*
 * Connects the plain callbacks of an AEffect record to the virtual methods of the C++ object
 * behind it. The constructor fills the record with the free functions below and stores the
 * object's own address in it, so each callback can find its way back from the record it is handed.
 * Requests pass through dispatchRequest to the most derived dispatcher; AudioEffectX answers its
 * own opcodes and leaves the rest to AudioEffect. Closing is the one request that ends the object,
 * and the record goes with it.
 */
#include "platform/vst2/audio_effect.h"

#include <cstring>

namespace {

AudioEffect* effectOf(AEffect* record) {
  // The constructor stores `this` as an AudioEffect*, and a void* has to be cast back to the very
  // type it came from, so this must not name a derived class.
  return static_cast<AudioEffect*>(record->object);
}

VstIntPtr VSTCALLBACK dispatchRequest(AEffect* record, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                      void* ptr, float opt) {
  AudioEffect* effect = effectOf(record);
  if (opcode == effClose) {
    // The virtual dispatcher hears of the close first, while the derived object is still whole.
    // The record is a member of that object, so neither may be touched after the delete.
    effect->dispatcher(opcode, index, value, ptr, opt);
    delete effect;
    return 1;
  }
  return effect->dispatcher(opcode, index, value, ptr, opt);
}

void VSTCALLBACK processAccumulating(AEffect* record, float** inputs, float** outputs, VstInt32 frames) {
  effectOf(record)->process(inputs, outputs, frames);
}

void VSTCALLBACK processReplacing(AEffect* record, float** inputs, float** outputs, VstInt32 frames) {
  effectOf(record)->processReplacing(inputs, outputs, frames);
}

void VSTCALLBACK setParameter(AEffect* record, VstInt32 index, float value) {
  effectOf(record)->setParameter(index, value);
}

float VSTCALLBACK getParameter(AEffect* record, VstInt32 index) {
  return effectOf(record)->getParameter(index);
}

using ParameterText = void (AudioEffect::*)(VstInt32 index, char* text);
using EffectText = bool (AudioEffectX::*)(char* text);

// The parameter text requests answer 0 whatever they write.
VstIntPtr answerParameterText(AudioEffect& effect, ParameterText read, VstInt32 index, void* ptr) {
  // A call through a pointer to a virtual member is still virtual, so a derived effect's override
  // does the writing.
  if (ptr != nullptr) {
    (effect.*read)(index, static_cast<char*>(ptr));
  }
  return 0;
}

VstIntPtr answerEffectText(AudioEffectX& effect, EffectText read, void* ptr) {
  return ptr != nullptr && (effect.*read)(static_cast<char*>(ptr)) ? 1 : 0;
}

} // namespace

void copyTextToHost(char* buffer, const char* text, std::size_t size) {
  if (size == 0) {
    return;
  }
  // One byte is kept for the terminator: with size 8, "Resonance" gives length 7 and leaves
  // "Resonan" with the zero at index 7. A size of 0 has to return earlier, because size - 1 would
  // wrap round to a huge limit.
  const std::size_t length = strnlen(text, size - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
}

AudioEffect::AudioEffect(audioMasterCallback host, VstInt32 programCount, VstInt32 parameterCount)
    : audioMaster(host), numPrograms(programCount), numParams(parameterCount) {
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchRequest;
  cEffect.process = processAccumulating;
  // The leading :: is needed, as the plain name would find the member function instead of the
  // callback.
  cEffect.setParameter = ::setParameter;
  cEffect.getParameter = ::getParameter;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = ::processReplacing;
}

AudioEffect::~AudioEffect() {
  delete editor;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  if (editor != nullptr) {
    cEffect.flags |= effFlagsHasEditor;
  } else {
    cEffect.flags &= ~effFlagsHasEditor;
  }
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  if (audioMaster == nullptr) {
    return 0;
  }
  return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
  case effSetProgram:
    // Compared before the cast narrows it, and a number out of range is dropped: with 16 programs,
    // 0 to 15 pass and 16 changes nothing.
    if (value >= 0 && value < numPrograms) {
      setProgram(static_cast<VstInt32>(value));
    }
    return 0;
  case effGetProgram:
    return getProgram();
  case effSetProgramName:
    if (ptr != nullptr) {
      setProgramName(static_cast<char*>(ptr));
    }
    return 0;
  case effGetProgramName:
    if (ptr != nullptr) {
      getProgramName(static_cast<char*>(ptr));
    }
    return 0;
  case effGetParamLabel:
    return answerParameterText(*this, &AudioEffect::getParameterLabel, index, ptr);
  case effGetParamDisplay:
    return answerParameterText(*this, &AudioEffect::getParameterDisplay, index, ptr);
  case effGetParamName:
    return answerParameterText(*this, &AudioEffect::getParameterName, index, ptr);
  case effSetSampleRate:
    setSampleRate(opt);
    return 0;
  case effSetBlockSize:
    setBlockSize(static_cast<VstInt32>(value));
    return 0;
  case effMainsChanged:
    if (value == 0) {
      suspend();
    } else {
      resume();
    }
    return 0;
  case effEditGetRect:
    if (editor == nullptr || ptr == nullptr) {
      return 0;
    }
    return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
  case effEditOpen:
    return editor != nullptr && editor->open(ptr) ? 1 : 0;
  case effEditClose:
    if (editor != nullptr) {
      editor->close();
    }
    return 0;
  case effEditIdle:
    if (editor != nullptr) {
      editor->idle();
    }
    return 0;
  case effIdentify:
    return fourCharCode('N', 'v', 'E', 'f');
  default:
    return 0;
  }
}

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  switch (opcode) {
  case effGetOutputProperties:
    if (ptr == nullptr) {
      return 0;
    }
    return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
  case effCanDo:
    if (ptr == nullptr) {
      return 0;
    }
    // The number goes back as canDo gave it, not cut to 0 or 1, so an override can also answer
    // with a negative value.
    return canDo(static_cast<char*>(ptr));
  case effGetEffectName:
    return answerEffectText(*this, &AudioEffectX::getEffectName, ptr);
  case effGetVendorString:
    return answerEffectText(*this, &AudioEffectX::getVendorString, ptr);
  case effGetProductString:
    return answerEffectText(*this, &AudioEffectX::getProductString, ptr);
  case effGetVendorVersion:
    return getVendorVersion();
  case effGetVstVersion:
    return 2;
  default:
    return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}
