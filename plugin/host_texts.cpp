// What a host shows of the effect where it draws its own views: the effect's name, vendor and
// version, and each parameter's name, unit and value as the panel shows it.
#include "plugin/trigger_effect.h"

#include "editor/draw/panel_painter.h"
#include "editor/draw/value_readout.h"
#include "editor/panel_controls.h"

#include <cstring>
#include <string_view>

namespace {

constexpr const char* kEffectName = "Vorix Trigger";
constexpr const char* kVendorName = "Vorix";
constexpr const char* kProductName = "Vorix Trigger";

constexpr bool fitsParameterBuffer(std::string_view text) {
  return text.size() < kVstMaxParamStrLen;
}

constexpr bool everyNameAndUnitFits() {
  for (const ParameterInfo& info : kParameterInfo) {
    if (!fitsParameterBuffer(info.label) || !fitsParameterBuffer(info.unit)) {
      return false;
    }
  }
  return true;
}
static_assert(everyNameAndUnitFits(), "a parameter's name or unit does not fit a host's 8 bytes");

// The pictures of the filter type icons, in words.
constexpr const char* kFilterTypeTexts[kFilterTypeCount] = {"HP", "LP", "BP", "NOTCH", "OFF"};

// How the editor shows a parameter: by its panel control, or in the readout like a knob's value
// where it has none.
ControlLook panelLookOf(int parameter) {
  const PanelControl* control = panelControlOf(parameter);
  return control != nullptr ? control->look : ControlLook::kKnob;
}

// The readout's glyph codes as plain text: the decimal point for ':', and the unit glyph left out,
// since the parameter's label names the unit.
void readoutAsPlainText(char* text) {
  for (char* c = text; *c != 0; ++c) {
    if (*c == kLargeGlyphPoint) {
      *c = '.';
    } else if (*c == kLargeGlyphUnit) {
      *c = 0;
      return;
    }
  }
}

// Cuts off the decimals of a number too long for a host's display buffer; the whole part always fits.
void fitDisplayBuffer(char* text) {
  if (std::strlen(text) < kVstMaxParamStrLen) {
    return;
  }
  if (char* point = std::strchr(text, '.'); point != nullptr) {
    *point = 0;
  }
}

} // namespace

void TriggerEffect::getParameterName(VstInt32 index, char* text) {
  copyTextToHost(text, isParameterIndex(index) ? kParameterInfo[index].label : "", kVstMaxParamStrLen);
}

void TriggerEffect::getParameterLabel(VstInt32 index, char* text) {
  copyTextToHost(text, isParameterIndex(index) ? kParameterInfo[index].unit : "", kVstMaxParamStrLen);
}

void TriggerEffect::getParameterDisplay(VstInt32 index, char* text) {
  if (!isParameterIndex(index)) {
    text[0] = 0;
    return;
  }
  const float value = parameterTable.value(index);
  char shown[16] = {}; // the longest text is a readout's 8 characters
  switch (panelLookOf(index)) {
  case ControlLook::kDigits:
    digitFieldText(value, shown);
    break;
  case ControlLook::kLargeToggle:
  case ControlLook::kSmallToggle:
    std::strcpy(shown, toggleStateFor(value) == 1 ? "ON" : "OFF");
    break;
  case ControlLook::kTypeIcon:
    std::strcpy(shown, kFilterTypeTexts[filterTypeFor(value)]);
    break;
  case ControlLook::kKnob: {
    // The badge's readout borrows the millisecond glyph for its sample count; a host can say samples.
    const ReadoutFormat format = index == kBlockCount ? ReadoutFormat::kReadoutInteger : readoutFormat(index);
    const DisplayState& display = triggerEngine.display;
    formatReadout(format, value, {display.rateRatio.get(), display.sampleRate.get()}, shown);
    readoutAsPlainText(shown);
    break;
  }
  }
  fitDisplayBuffer(shown);
  copyTextToHost(text, shown, kVstMaxParamStrLen);
}

bool TriggerEffect::getEffectName(char* name) {
  copyTextToHost(name, kEffectName, kVstMaxEffectNameLen);
  return true;
}

bool TriggerEffect::getVendorString(char* text) {
  copyTextToHost(text, kVendorName, kVstMaxVendorStrLen);
  return true;
}

bool TriggerEffect::getProductString(char* text) {
  copyTextToHost(text, kProductName, kVstMaxProductStrLen);
  return true;
}

// The project's version, as the build gives it (major x 1000 + minor x 100 + patch).
VstInt32 TriggerEffect::getVendorVersion() {
  return VORIX_VENDOR_VERSION;
}
