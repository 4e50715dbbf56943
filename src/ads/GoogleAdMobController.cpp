/*
 * Runs the game's ads through the MobileAds service: an app-open ad, a banner, four interstitial
 * slots and two rewarded slots. Awake makes the first instance the shared THIS, reads the settings
 * and starts the SDK, whose completion handler requests the banner and two interstitials. A
 * request puts a new ad in its slot's field, attaches handlers wrapped by OnMainThread and starts
 * the load; a later show call works on whatever the field holds by then. Interstitials that close
 * or fail also bring a slowed game clock back to normal speed.
 */
#include "ads/GoogleAdMobController.h"

#include <charconv>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "flow/PrefsKeys.h"
#include "platform/app/AppConfig.h"
#include "platform/core/Compat.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Text.h"

namespace rubble::game {

// ShowRewardedAd has two overloads, so the cast on the last entry is needed to pick the one
// without parameters. The versions that take callbacks are not registered as operations.
RUBBLE_REGISTER(GoogleAdMobController, type) {
  type.Field("BannerID", &GoogleAdMobController::BannerID)
      .Field("InterstialID", &GoogleAdMobController::InterstialID)
      .Field("InterstialD2ID", &GoogleAdMobController::InterstialD2ID)
      .Field("IntH", &GoogleAdMobController::IntH)
      .Field("IntH2", &GoogleAdMobController::IntH2)
      .Field("rewadedVideoID", &GoogleAdMobController::rewadedVideoID)
      .Field("rewardedvideoHID", &GoogleAdMobController::rewardedvideoHID)
      .Field("OpenAppID", &GoogleAdMobController::OpenAppID)
      .Field("deltaTime", &GoogleAdMobController::deltaTime, FieldUse::Runtime)
      .Field("isShowingAppOpenAd", &GoogleAdMobController::isShowingAppOpenAd, FieldUse::Runtime)
      .Field("showFpsMeter", &GoogleAdMobController::showFpsMeter)
      .Field("statusText", &GoogleAdMobController::statusText)
      .Op("ShowAppOpenAd", &GoogleAdMobController::ShowAppOpenAd)
      .Op("RequestAndLoadAppOpenAd", &GoogleAdMobController::RequestAndLoadAppOpenAd)
      .Op("OpenAdInspector", &GoogleAdMobController::OpenAdInspector)
      .Op("RequestBannerAd", &GoogleAdMobController::RequestBannerAd)
      .Op("ShowBanner", &GoogleAdMobController::ShowBanner)
      .Op("HideBanner", &GoogleAdMobController::HideBanner)
      .Op("DestroyBannerAd", &GoogleAdMobController::DestroyBannerAd)
      .Op("RequestAndLoadInterstitialAd", &GoogleAdMobController::RequestAndLoadInterstitialAd)
      .Op("RequestAndLoadD2InterstitialAd", &GoogleAdMobController::RequestAndLoadD2InterstitialAd)
      .Op("RequestAndLoadRInterstitialAd", &GoogleAdMobController::RequestAndLoadRInterstitialAd)
      .Op("RequestAndLoadR2InterstitialAd", &GoogleAdMobController::RequestAndLoadR2InterstitialAd)
      .Op("ShowInterstitialAd", &GoogleAdMobController::ShowInterstitialAd)
      .Op("ShowD2InterstitialAd", &GoogleAdMobController::ShowD2InterstitialAd)
      .Op("ShowRInterstitialAd", &GoogleAdMobController::ShowRInterstitialAd)
      .Op("ShowRewardedInterstitialAd", &GoogleAdMobController::ShowRewardedInterstitialAd)
      .Op("ShowR2InterstitialAd", &GoogleAdMobController::ShowR2InterstitialAd)
      .Op("DestroyInterstitialAd", &GoogleAdMobController::DestroyInterstitialAd)
      .Op("DestroyD2InterstitialAd", &GoogleAdMobController::DestroyD2InterstitialAd)
      .Op("DestroyRInterstitialAd", &GoogleAdMobController::DestroyRInterstitialAd)
      .Op("DestroyR2InterstitialAd", &GoogleAdMobController::DestroyR2InterstitialAd)
      .Op("RequestAndLoadRewardedAd", &GoogleAdMobController::RequestAndLoadRewardedAd)
      .Op("RequestAndLoadRewardedAd_Secondary", &GoogleAdMobController::RequestAndLoadRewardedAd_Secondary)
      .Op("ShowRewardedAd", static_cast<void (GoogleAdMobController::*)()>(&GoogleAdMobController::ShowRewardedAd));
}

namespace {

// What each interstitial slot writes to the log, by event.
struct InterstitialTexts {
  const char* request;
  const char* loaded;
  // Ends in a colon and a space because the error's message is appended to it.
  const char* failedToLoad;
  const char* opening;
  const char* closed;
  const char* impression;
  // PrintPaid appends the currency and the value to this text.
  const char* paid;
};

// Indexed by the numeric value of the Interstitial slot, so the rows must stay in the enum's
// order. The ad handlers keep references to a row long after the request has returned, which works
// because the array lasts as long as the program.
constexpr InterstitialTexts kInterstitialTexts[] = {
    {"Requesting Interstitial ad.", "Interstitial ad loaded.", "Interstitial ad failed to load with error: ",
     "Interstitial ad opening.", "Interstitial ad closed.", "Interstitial ad recorded an impression.",
     "Interstitial ad received a paid event."},
    {"Requesting D2 Interstitial ad.", "D2 Interstitial ad loaded.", "D2 Interstitial ad failed to load with error: ",
     "D2 Interstitial ad opening.", "D2 Interstitial ad closed.", "D2 Interstitial ad recorded an impression.",
     "D2 Interstitial ad received a paid event."},
    {"Requesting Secondary_Interstitial ad.", "Secondary_Interstitial ad loaded.",
     "Secondary_Interstitial ad failed to load with error: ", "Secondary_Interstitial ad opening.",
     "Secondary_Interstitial ad closed.", "Secondary_Interstitial ad recorded an impression.",
     "Secondary_Interstitial ad received a paid event."},
    {"Requesting H2_Interstitial ad.", "H2_Interstitial ad loaded.", "H2_Interstitial ad failed to load with error: ",
     "H2_Interstitial ad opening.", "H2_Interstitial ad closed.", "H2_Interstitial ad recorded an impression.",
     "H2_Interstitial ad received a paid event."},
};

// What each rewarded slot writes to the log, by event.
struct RewardedTexts {
  const char* request;
  const char* loaded;
  // Logged as it stands, without the error's message, unlike the interstitial text of the same
  // name.
  const char* failedToLoad;
  const char* opening;
  const char* failedToShow;
  const char* closed;
  // The reward's amount is appended, so an amount of 10 ends the line with "reward: 10".
  const char* earned;
  const char* impression;
  const char* paid;
};

// Indexed by the numeric value of the Rewarded slot, so the primary slot's row and the secondary's
// must stay in the enum's order.
constexpr RewardedTexts kRewardedTexts[] = {
    {"Requesting Rewarded ad.", "Reward ad loaded.", "Reward ad failed to load.", "Reward ad opening.",
     "Reward ad failed to show with error: ", "Reward ad closed.", "User earned Reward ad reward: ",
     "Reward ad recorded an impression.", "Rewarded ad received a paid event."},
    {"Requesting Secondary_Reward ad.", "Secondary_Reward ad loaded.", "Secondary_Reward failed to load.",
     "Secondary_Reward opening.", "Secondary_Reward failed to show with error: ", "Secondary_Reward closed.",
     "User earned Secondary_Reward reward: ", "Secondary_Reward an impression.",
     "Secondary_Reward received a paid event."},
};

// Shared by both rewarded slots, so the log line does not tell which one was not ready.
constexpr const char* kRewardedNotReady = "Rewarded ad is not ready yet.";
constexpr const char* kRNotReady = "Secondary_Interstitial ad is not ready yet.";

// The settings that carry the ad identifiers, in the fields' order, the test device and the
// request keyword.
constexpr const char* kTestDeviceSetting = "adTestDeviceID";
constexpr const char* kKeywordSetting = "adKeyword";

// A test-device identifier is 32 upper-case hexadecimal characters.
bool IsTestDeviceId(std::string_view id) {
  // The length is tested first, so an empty setting is refused here. Lower-case a to f are refused
  // by the loop below.
  if (id.size() != 32) return false;
  for (const char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// A reward amount as the platform prints a double: the shortest text that reads back the same,
// so 10 is "10" and 2.5 is "2.5".
std::string AmountText(double amount) {
  // The shortest text that reads back as the same double takes at most 24 characters, so 32 are
  // enough. The string is cut at the returned end pointer, since nothing here writes a terminating
  // zero.
  char text[32];
  const auto end = FloatToChars(std::begin(text), std::end(text), amount).ptr;
  return std::string(text, end);
}

}  // namespace

void GoogleAdMobController::Awake() {
  ads::MobileAds& sdk = Service<ads::MobileAds>();
  // Stands before the test for an earlier instance, so a duplicate applies it as well.
  sdk.SetiOSAppPauseOnBackground(true);
  if (THIS) {
    // One service per run of the app: the first one keeps the SDK and its handlers.
    Destroy(Owner());
    // A duplicate leaves before sdk_ and alive_ are set and before any handler is attached.
    return;
  }
  THIS = this;
  // The service has to outlive scene loads, since its ads and handlers belong to the whole run.
  Owner().SetPersistent(true);
  sdk_ = &sdk;
  alive_ = std::make_shared<const bool>(true);
  // Has to come before the configuration and the first requests, which use the test device, the
  // unit identifiers and the keyword read here.
  ReadSettings();

  // Only a stored value of 1 leaves the child-directed tag unspecified; any other value sets it to
  // True. The preference is read once, here, so a change made later does not reach this
  // configuration.
  ads::RequestConfiguration configuration;
  configuration.testDeviceIds = {"SIMULATOR"};
  if (!testDeviceId_.empty()) configuration.testDeviceIds.push_back(testDeviceId_);
  // A player who gave an age of 16 or less gets ads meant for children only.
  configuration.tagForChildDirectedTreatment = Service<PrefsStore>().GetInt(prefs::kGdpr) == 1
                                                   ? ads::ChildDirected::Unspecified
                                                   : ads::ChildDirected::True;
  // Set before Initialize, so that it is in place when the completion handler makes the first ad
  // requests.
  sdk.SetRequestConfiguration(configuration);
  sdk.Initialize(OnMainThread<const ads::InitializationStatus&>(
      "HandleInitCompleteAction", [](GoogleAdMobController& self, const ads::InitializationStatus& status) {
        self.HandleInitCompleteAction(status);
      }));
  sdk.AppStateChanged.Add(OnMainThread<ads::AppState>(
      "OnAppStateChanged", [](GoogleAdMobController& self, ads::AppState state) { self.OnAppStateChanged(state); }));
}

void GoogleAdMobController::OnDestroy() {
  alive_.reset();
  // The test matters for a duplicate: when its object is destroyed, the reference to the first
  // instance must stay.
  if (THIS == this) THIS = nullptr;
}

void GoogleAdMobController::ReadSettings() {
  const AppConfig& config = Service<AppConfig>();
  // Pairs each setting's key with a pointer to the member it fills, so that one loop handles all
  // the units. A new unit needs a row here as well as its field registration.
  const std::pair<const char*, std::string GoogleAdMobController::*> units[] = {
      {"BannerID", &GoogleAdMobController::BannerID},
      {"InterstialID", &GoogleAdMobController::InterstialID},
      {"InterstialD2ID", &GoogleAdMobController::InterstialD2ID},
      {"IntH", &GoogleAdMobController::IntH},
      {"IntH2", &GoogleAdMobController::IntH2},
      {"rewadedVideoID", &GoogleAdMobController::rewadedVideoID},
      {"rewardedvideoHID", &GoogleAdMobController::rewardedvideoHID},
      {"OpenAppID", &GoogleAdMobController::OpenAppID},
  };
  // A setting that is given wins over what the scene put in the field.
  for (const auto& [key, field] : units)
    if (const std::string& value = config.Get(key); !value.empty()) this->*field = value;
  const std::string& device = config.Get(kTestDeviceSetting);
  // A missing or malformed identifier is only warned about: testDeviceId_ keeps its value, and
  // Awake adds it to the list only when it is not empty.
  if (IsTestDeviceId(device)) {
    testDeviceId_ = device;
  } else {
    Log().Warning(std::string("The setting ") + kTestDeviceSetting +
                  " is not 32 upper-case hexadecimal characters; only the simulator is a test device");
  }
  requestKeyword_ = config.Get(kKeywordSetting);
}

// Preloads the banner and the Main and D2 interstitials only. The app-open ad is first asked for
// by ShowAppOpenAd or a direct request, and the R, R2 and rewarded slots stay empty until their
// own request methods are called.
void GoogleAdMobController::HandleInitCompleteAction([[maybe_unused]] const ads::InitializationStatus& initstatus) {
  Log().Info("Initialization complete.");
  RequestBannerAd();
  RequestAndLoadInterstitialAd();
  RequestAndLoadD2InterstitialAd();
}

// The app-open ad, the banner and both kinds of slot all load with a request made here, so a
// change to it reaches every ad format.
ads::AdRequest GoogleAdMobController::CreateAdRequest() const {
  ads::AdRequest request;
  request.keywords.push_back(requestKeyword_);
  return request;
}

void GoogleAdMobController::PrintStatus(std::string_view message) { Log().Info(message); }

void GoogleAdMobController::PrintPaid(std::string_view paidText, const ads::AdValue& value) {
  PrintStatus(std::string(paidText) + " (currency: " + value.currencyCode + ", value: " + std::to_string(value.value));
}

// A function held in localClock_ takes the place of the system clock. The app-open expiry is both
// set and tested through this method, so the two times always come from the same source.
GoogleAdMobController::LocalTime GoogleAdMobController::LocalNow() const {
  return localClock_ ? localClock_() : std::chrono::system_clock::now();
}

// ---- the app-open ad and the inspector ----------------------------------------------------

void GoogleAdMobController::OnAppStateChanged(ads::AppState state) {
  Log().Info(std::string("App State is ") + ads::AppStateName(state));
  // Returning to the app shows the ad loaded earlier. When there is none to show, the same call
  // starts a load, and that ad waits for a later return.
  if (state == ads::AppState::Foreground) ShowAppOpenAd();
}

bool GoogleAdMobController::IsAppOpenAdAvailable() const {
  if (isShowingAppOpenAd || !appOpenAd) return false;
  // The comparison is strict, so an ad counts as expired at the exact moment of its expiry time.
  return LocalNow() < appOpenExpireTime;
}

void GoogleAdMobController::ShowAppOpenAd() {
  // Three cases end here: no ad is held, the held one has expired, or one is on screen. Each
  // starts a load and shows nothing in this call.
  if (!IsAppOpenAdAvailable()) {
    RequestAndLoadAppOpenAd();
    return;
  }
  // Whatever the field holds when the ad goes is what is destroyed.
  const auto gone = [](GoogleAdMobController& self) {
    // Both ways an ad can end, dismissal and failure to present, must clear this flag. If it
    // stayed set, IsAppOpenAdAvailable would refuse every later ad.
    self.isShowingAppOpenAd = false;
    if (self.appOpenAd) {
      self.appOpenAd->Destroy();
      // The empty field makes the next ShowAppOpenAd request a new ad instead of showing a
      // destroyed one.
      self.appOpenAd = nullptr;
    }
  };
  appOpenAd->OnAdDidDismissFullScreenContent.Add(OnMainThread<>("OnAdDidDismissFullScreenContent", [gone](auto& self) {
    self.PrintStatus("App Open ad dismissed.");
    gone(self);
  }));
  appOpenAd->OnAdFailedToPresentFullScreenContent.Add(OnMainThread<const ads::AdError&>(
      "OnAdFailedToPresentFullScreenContent", [gone](auto& self, const ads::AdError& error) {
        self.PrintStatus("App Open ad failed to present with error: " + error.message);
        gone(self);
      }));
  appOpenAd->OnAdDidPresentFullScreenContent.Add(OnMainThread<>(
      "OnAdDidPresentFullScreenContent", [](auto& self) { self.PrintStatus("App Open ad opened."); }));
  appOpenAd->OnAdDidRecordImpression.Add(OnMainThread<>(
      "OnAdDidRecordImpression", [](auto& self) { self.PrintStatus("App Open ad recorded an impression."); }));
  appOpenAd->OnPaidEvent.Add(OnMainThread<const ads::AdValue&>(
      "OnPaidEvent",
      [](auto& self, const ads::AdValue& value) { self.PrintPaid("App Open ad received a paid event.", value); }));
  // Set before Show, so that a handler's reset to false comes after it and is not overwritten.
  isShowingAppOpenAd = true;
  appOpenAd->Show();
}

void GoogleAdMobController::RequestAndLoadAppOpenAd() {
  PrintStatus("Requesting App Open ad.");
  // The handler receives the error as an optional and turns it back into the pointer that
  // OnAppOpenAdLoad expects, with null meaning that the load succeeded.
  const auto loaded = OnMainThread<std::shared_ptr<ads::AppOpenAd>, std::optional<ads::AdError>>(
      "OnAppOpenAdLoad",
      [](GoogleAdMobController& self, const std::shared_ptr<ads::AppOpenAd>& ad,
         const std::optional<ads::AdError>& error) { self.OnAppOpenAdLoad(ad, error ? &*error : nullptr); });
  // The SDK's error lives only as long as its call: a copy travels to the main thread.
  sdk_->LoadAppOpenAd(OpenAppID, ads::ScreenOrientation::Portrait, CreateAdRequest(),
                      [loaded](std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error) {
                        loaded(std::move(ad), error ? std::optional<ads::AdError>(*error) : std::nullopt);
                      });
}

void GoogleAdMobController::OnAppOpenAdLoad(std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error) {
  if (error) {
    PrintStatus("App Open ad failed to load with error: " + error->ToString());
    // A failed load leaves the field and its expiry time alone, so an ad loaded earlier can still
    // be shown until it expires.
    return;
  }
  PrintStatus("App Open ad loaded. Please background the app and return.");
  appOpenAd = std::move(ad);
  // The lifetime is counted from the moment the loaded ad is handled here, not from the request,
  // so a slow load does not shorten it.
  appOpenExpireTime = LocalNow() + APPOPEN_TIMEOUT;
}

void GoogleAdMobController::OpenAdInspector() {
  PrintStatus("Open ad Inspector.");
  const auto closed = OnMainThread<std::optional<ads::AdError>>(
      "OpenAdInspector", [](GoogleAdMobController& self, const std::optional<ads::AdError>& error) {
        if (error) {
          self.PrintStatus("ad Inspector failed to open with error: " + error->ToString());
        } else {
          self.PrintStatus("Ad Inspector opened successfully.");
        }
      });
  // As with the app-open load, the error is copied before it is handed on. A null pointer becomes
  // an empty optional, which the handler logs as success.
  sdk_->OpenAdInspector([closed](const ads::AdError* error) {
    closed(error ? std::optional<ads::AdError>(*error) : std::nullopt);
  });
}

// ---- the banner ----------------------------------------------------------------------------

void GoogleAdMobController::RequestBannerAd() {
  PrintStatus("Requesting Banner ad.");
  // The old view has to be destroyed before the field is overwritten, because afterwards this
  // class holds no pointer to it.
  if (bannerView) bannerView->Destroy();
  bannerView = sdk_->CreateBanner(BannerID, ads::AdSize::SmartBanner(), ads::AdPosition::Top);
  bannerView->OnBannerAdLoaded.Add(
      OnMainThread<>("OnBannerAdLoaded", [](auto& self) { self.PrintStatus("Banner ad loaded."); }));
  bannerView->OnBannerAdLoadFailed.Add(OnMainThread<const ads::AdError&>(
      "OnBannerAdLoadFailed", [](auto& self, const ads::AdError& error) {
        self.PrintStatus("Banner ad failed to load with error: " + error.message);
      }));
  bannerView->OnAdFullScreenContentOpened.Add(
      OnMainThread<>("OnAdFullScreenContentOpened", [](auto& self) { self.PrintStatus("Banner ad opening."); }));
  bannerView->OnAdFullScreenContentClosed.Add(
      OnMainThread<>("OnAdFullScreenContentClosed", [](auto& self) { self.PrintStatus("Banner ad closed."); }));
  bannerView->OnAdPaid.Add(OnMainThread<const ads::AdValue&>("OnAdPaid", [](auto& self, const ads::AdValue& value) {
    self.PrintPaid("Banner ad received a paid event.", value);
  }));
  // The load starts last, once the handlers are attached, so that its result cannot arrive
  // unheard.
  bannerView->LoadAd(CreateAdRequest());
}

// Does nothing, so it does not undo HideBanner. A new banner is made only by RequestBannerAd.
void GoogleAdMobController::ShowBanner() {}

void GoogleAdMobController::HideBanner() {
  // There is no view until the SDK has finished initializing or a banner was requested directly,
  // so an early call is ignored.
  if (bannerView) bannerView->Hide();
}

void GoogleAdMobController::DestroyBannerAd() {
  // The field keeps its pointer, so the next RequestBannerAd calls Destroy on the same view once
  // more.
  if (bannerView) bannerView->Destroy();
}

// ---- the interstitial slots ----------------------------------------------------------------

std::shared_ptr<ads::InterstitialAd>& GoogleAdMobController::Slot(Interstitial slot) {
  // Returns a reference to the field itself, so that RequestInterstitial can replace the ad
  // through it. R2 leaves the switch and takes the final return, which gives every path a value.
  switch (slot) {
    case Interstitial::Main: return interstitialAd;
    case Interstitial::D2: return interstitialD2Ad;
    case Interstitial::R: return rinterstitialAd;
    case Interstitial::R2: break;
  }
  return r2interstitialAd;
}

// Serves all four slots: the slot chooses the log texts, the field and the unit identifier, and
// the handlers remember it so that closing or failing to show can be treated per slot. Any ad
// still in the field is destroyed first, so calling this for a slot with a loaded ad throws that
// ad away.
void GoogleAdMobController::RequestInterstitial(Interstitial slot) {
  const InterstitialTexts& texts = kInterstitialTexts[static_cast<int>(slot)];
  PrintStatus(texts.request);
  std::shared_ptr<ads::InterstitialAd>& field = Slot(slot);
  if (field) field->Destroy();
  // Main's identifier is the default, and the tests below replace it for the other three slots.
  const std::string* unit = &InterstialID;
  if (slot == Interstitial::D2) unit = &InterstialD2ID;
  if (slot == Interstitial::R) unit = &IntH;
  if (slot == Interstitial::R2) unit = &IntH2;
  field = sdk_->CreateInterstitial(*unit);
  ads::InterstitialAd& ad = *field;
  ad.OnAdLoaded.Add(OnMainThread<>("OnAdLoaded", [&texts](auto& self) { self.PrintStatus(texts.loaded); }));
  ad.OnAdFailedToLoad.Add(
      OnMainThread<const ads::AdError&>("OnAdFailedToLoad", [&texts](auto& self, const ads::AdError& error) {
        // A load that fails also restores the clock, so a game slowed while waiting for an ad does
        // not stay slow.
        self.ResetTimeScale();
        self.PrintStatus(texts.failedToLoad + error.message);
      }));
  ad.OnAdOpening.Add(OnMainThread<>("OnAdOpening", [&texts](auto& self) { self.PrintStatus(texts.opening); }));
  ad.OnAdClosed.Add(OnMainThread<>("OnAdClosed", [&texts, slot](auto& self) {
    // The clock is restored before the slot's follow-up, which for D2 starts another request.
    self.ResetTimeScale();
    self.PrintStatus(texts.closed);
    self.AfterInterstitialClosed(slot);
  }));
  ad.OnAdDidRecordImpression.Add(
      OnMainThread<>("OnAdDidRecordImpression", [&texts](auto& self) { self.PrintStatus(texts.impression); }));
  ad.OnAdFailedToShow.Add(
      OnMainThread<const ads::AdError&>("OnAdFailedToShow", [slot](auto& self, const ads::AdError&) {
        self.ResetTimeScale();
        self.InterstitialFailedToShow(slot);
      }));
  ad.OnPaidEvent.Add(OnMainThread<const ads::AdValue&>(
      "OnPaidEvent", [&texts](auto& self, const ads::AdValue& value) { self.PrintPaid(texts.paid, value); }));
  // Comes after all the handlers are attached, so that neither a quick load nor a quick failure is
  // missed.
  ad.LoadAd(CreateAdRequest());
}

// Only D2 reloads itself on closing. Main and R2 are requested again when a show call finds them
// not ready, while R needs an explicit request.
void GoogleAdMobController::AfterInterstitialClosed(Interstitial slot) {
  if (slot == Interstitial::D2) RequestAndLoadD2InterstitialAd();
}

// The reaction depends on the slot: Main only logs, D2 tries its own ad again if it still reports
// loaded, R falls back to a loaded R2 ad, and R2 requests a replacement.
void GoogleAdMobController::InterstitialFailedToShow(Interstitial slot) {
  switch (slot) {
    case Interstitial::Main:
      PrintStatus("Interstitial ad failed to show.");
      break;
    case Interstitial::D2:
      PrintStatus("D2 Interstitial ad failed to show.");
      if (interstitialD2Ad && interstitialD2Ad->IsLoaded()) interstitialD2Ad->Show();
      break;
    case Interstitial::R:
      if (r2interstitialAd && r2interstitialAd->IsLoaded()) r2interstitialAd->Show();
      PrintStatus("Secondary_Interstitial ad failed to show.");
      break;
    case Interstitial::R2:
      PrintStatus("H2_Interstitial ad failed to show.");
      RequestAndLoadR2InterstitialAd();
      break;
  }
}

// Only ever raises the scale: 0 and 0.5 both become 1, while 1 and 2 stay as they are. A slower
// speed set on purpose is therefore lost when an interstitial closes or fails.
void GoogleAdMobController::ResetTimeScale() {
  if (Clock().TimeScale() < 1) Clock().SetTimeScale(1);
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() { RequestInterstitial(Interstitial::Main); }
void GoogleAdMobController::RequestAndLoadD2InterstitialAd() { RequestInterstitial(Interstitial::D2); }
void GoogleAdMobController::RequestAndLoadRInterstitialAd() { RequestInterstitial(Interstitial::R); }
void GoogleAdMobController::RequestAndLoadR2InterstitialAd() { RequestInterstitial(Interstitial::R2); }

void GoogleAdMobController::ShowInterstitialAd() {
  if (interstitialAd && interstitialAd->IsLoaded()) {
    interstitialAd->Show();
    return;
  }
  // R stands in when Main is not ready. The message and the new request for Main follow in either
  // case, so the log reports Main as not ready even when the R ad was shown.
  if (rinterstitialAd && rinterstitialAd->IsLoaded()) ShowRInterstitialAd();
  PrintStatus("Interstitial ad is not ready yet.");
  RequestAndLoadInterstitialAd();
}

// Starts a load without a "not ready" message of its own; the ad it brings is not shown until
// another call.
void GoogleAdMobController::ShowD2InterstitialAd() {
  if (interstitialD2Ad && interstitialD2Ad->IsLoaded()) {
    interstitialD2Ad->Show();
  } else {
    RequestAndLoadD2InterstitialAd();
  }
}

// Unlike the Main, D2 and R2 versions, this only logs when nothing is loaded and requests nothing,
// so the caller has to fill the slot.
void GoogleAdMobController::ShowRInterstitialAd() {
  if (rinterstitialAd && rinterstitialAd->IsLoaded()) {
    rinterstitialAd->Show();
  } else {
    PrintStatus(kRNotReady);
  }
}

// Works on the same R slot as ShowRInterstitialAd but does not ask whether the ad is loaded: any
// ad in the field gets the Show call, and the message is written only for an empty field.
void GoogleAdMobController::ShowRewardedInterstitialAd() {
  if (rinterstitialAd) {
    rinterstitialAd->Show();
  } else {
    PrintStatus(kRNotReady);
  }
}

// When no ad is ready, this call shows nothing and starts a load for a later one.
void GoogleAdMobController::ShowR2InterstitialAd() {
  if (r2interstitialAd && r2interstitialAd->IsLoaded()) {
    r2interstitialAd->Show();
  } else {
    PrintStatus("H2_Interstitial ad is not ready yet.");
    RequestAndLoadR2InterstitialAd();
  }
}

// Like the three methods after it, this keeps the pointer in the field. The slot's next request
// therefore calls Destroy on the same ad again before replacing it.
void GoogleAdMobController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
}
void GoogleAdMobController::DestroyD2InterstitialAd() {
  if (interstitialD2Ad) interstitialD2Ad->Destroy();
}
void GoogleAdMobController::DestroyRInterstitialAd() {
  if (rinterstitialAd) rinterstitialAd->Destroy();
}
void GoogleAdMobController::DestroyR2InterstitialAd() {
  if (r2interstitialAd) r2interstitialAd->Destroy();
}

// ---- the rewarded slots --------------------------------------------------------------------

std::shared_ptr<ads::RewardedAd>& GoogleAdMobController::Slot(Rewarded slot) {
  // The reference lets RequestRewarded replace the stored ad, and lets ShowRewarded read it
  // without taking a share in its ownership.
  return slot == Rewarded::Primary ? rewardedAd : rewardedAD_Secondary;
}

// Builds the ad as RequestInterstitial does, but its handlers neither touch the game clock nor
// request a successor. After an ad was shown or failed, the slot holds the same ad until someone
// requests a new one.
void GoogleAdMobController::RequestRewarded(Rewarded slot) {
  const RewardedTexts& texts = kRewardedTexts[static_cast<int>(slot)];
  PrintStatus(texts.request);
  // The old ad is dropped, not destroyed: the SDK may still be showing it.
  std::shared_ptr<ads::RewardedAd>& field = Slot(slot);
  field = sdk_->CreateRewarded(slot == Rewarded::Primary ? rewadedVideoID : rewardedvideoHID);
  ads::RewardedAd& ad = *field;
  ad.OnAdLoaded.Add(OnMainThread<>("OnAdLoaded", [&texts](auto& self) { self.PrintStatus(texts.loaded); }));
  ad.OnAdFailedToLoad.Add(OnMainThread<const ads::AdError&>(
      "OnAdFailedToLoad", [&texts](auto& self, const ads::AdError&) { self.PrintStatus(texts.failedToLoad); }));
  ad.OnAdOpening.Add(OnMainThread<>("OnAdOpening", [&texts](auto& self) { self.PrintStatus(texts.opening); }));
  ad.OnAdFailedToShow.Add(
      OnMainThread<const ads::AdError&>("OnAdFailedToShow", [&texts](auto& self, const ads::AdError& error) {
        self.PrintStatus(texts.failedToShow + error.message);
      }));
  ad.OnAdClosed.Add(OnMainThread<>("OnAdClosed", [&texts](auto& self) { self.PrintStatus(texts.closed); }));
  // The callback is looked up when the reward is earned, not when this handler is attached. That
  // is why an ad can be loaded long before ShowRewarded stores the callback for it.
  ad.OnUserEarnedReward.Add(
      OnMainThread<const ads::Reward&>("OnUserEarnedReward", [&texts, slot](auto& self, const ads::Reward& reward) {
        self.PrintStatus(texts.earned + AmountText(reward.amount));
        // A copy: the callback may show another ad and so replace the stored one.
        const std::function<void()> complete =
            slot == Rewarded::Primary ? self.rewardedAdComplete : self.secondaryRewardCompleted;
        // Empty when no show call with a callback has stored one, and calling an empty
        // std::function would throw.
        if (complete) complete();
      }));
  ad.OnAdDidRecordImpression.Add(
      OnMainThread<>("OnAdDidRecordImpression", [&texts](auto& self) { self.PrintStatus(texts.impression); }));
  ad.OnPaidEvent.Add(OnMainThread<const ads::AdValue&>(
      "OnPaidEvent", [&texts](auto& self, const ads::AdValue& value) { self.PrintPaid(texts.paid, value); }));
  ad.LoadAd(CreateAdRequest());
}

void GoogleAdMobController::RequestAndLoadRewardedAd() { RequestRewarded(Rewarded::Primary); }
void GoogleAdMobController::RequestAndLoadRewardedAd_Secondary() { RequestRewarded(Rewarded::Secondary); }

void GoogleAdMobController::ShowRewarded(Rewarded slot, std::function<void()> completeCallBack,
                                         std::function<void()> notRewardeAvailable_call) {
  // A slot never asked for is treated as one whose ad is not ready, rather than a crash.
  const std::shared_ptr<ads::RewardedAd>& ad = Slot(slot);
  // The callback is stored only when an ad is about to be shown, so a refused call leaves the
  // earlier one in place. It has to be stored before Show, since the reward handler reads the
  // field.
  if (ad && ad->IsLoaded()) {
    (slot == Rewarded::Primary ? rewardedAdComplete : secondaryRewardCompleted) = std::move(completeCallBack);
    ad->Show();
    return;
  }
  // A refusal tells the caller first and then logs. It does not start a load, so the caller must
  // request the ad before trying again.
  if (notRewardeAvailable_call) notRewardeAvailable_call();
  PrintStatus(kRewardedNotReady);
}

void GoogleAdMobController::ShowRewardedAd(std::function<void()> completeCallBack,
                                           std::function<void()> notRewardeAvailable_call) {
  ShowRewarded(Rewarded::Primary, std::move(completeCallBack), std::move(notRewardeAvailable_call));
}

void GoogleAdMobController::showSecondaryRewardedAD(std::function<void()> completeCallBack,
                                                    std::function<void()> notRewardeAvailable_call) {
  ShowRewarded(Rewarded::Secondary, std::move(completeCallBack), std::move(notRewardeAvailable_call));
}

// Shows any ad in the primary slot without asking whether it is loaded. It leaves
// rewardedAdComplete alone, so a callback stored by an earlier call runs again if this ad earns a
// reward.
void GoogleAdMobController::ShowRewardedAd() {
  if (rewardedAd) {
    rewardedAd->Show();
  } else {
    PrintStatus(kRewardedNotReady);
  }
}

}  // namespace rubble::game
