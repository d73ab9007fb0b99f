// The SDK's user-consent component: whether ads may be requested, the consent information
// update, the consent form and the privacy-options form. Answered by the simulated network;
// every callback arrives at a frame boundary after the call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ads_sdk {

struct FormError {
  int code = 0;
  std::string message;
};

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography geography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  std::optional<ConsentDebugSettings> debugSettings;
};

using ConsentCallback = std::function<void(std::optional<FormError>)>;

// Unknown until the information is updated; then required (a form must be answered, as in the
// EEA), not required (elsewhere), or obtained (the form was answered with consent).
enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
// Whether the app must offer a way back to the privacy options (where consent was required).
enum class PrivacyOptionsRequirementStatus { Unknown, Required, NotRequired };
const char* ConsentStatusName(ConsentStatus status);  // "unknown", "required", "not-required", "obtained"
const char* PrivacyOptionsName(PrivacyOptionsRequirementStatus status);

class ConsentInformation {
 public:
  // Available at any time, answered at once: yes when consent was obtained or is not required.
  static bool CanRequestAds();
  static ConsentStatus GetConsentStatus();
  static PrivacyOptionsRequirementStatus GetPrivacyOptionsRequirementStatus();
  // One later callback, with an error or none.
  static void Update(const ConsentRequestParameters& parameters, ConsentCallback completion);
  // Forgets the stored consent at once.
  static void Reset();
};

class ConsentForm {
 public:
  // One later callback when the form was dismissed or was not needed.
  static void LoadAndShowIfRequired(ConsentCallback completion);
  // One later callback; an error when the privacy options are not required here.
  static void ShowPrivacyOptions(ConsentCallback completion);
};

}  // namespace ads_sdk
