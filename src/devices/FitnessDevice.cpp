/*
 * Keeps one active bike in api and passes the game's calls to it, skipping them while there is
 * none. Start listens to the bikes' shared events and then adds the first bike; a successful
 * OnInit starts it, a failed one has InitDevice add its fallback. Status posts go out as cadence
 * through onCandence. LoadDeviceInfo asks the catalogue for the active bike's model and stores it
 * in deviceType before it runs the completion.
 */
#include "devices/FitnessDevice.h"

#include <charconv>
#include <memory>
#include <regex>

#include "base/TextHelpers.h"
#include "devices/BleTovin.h"
#include "devices/HalvoBike.h"
#include "devices/HardwareRecords.h"
#include "devices/VirtualBike.h"
#include "devices/WexoBike.h"
#include "platform/log/Log.h"
#include "transport/ContentType.h"
#include "transport/HttpUtility.h"
#include "transport/ReplyWatch.h"
#include "transport/ZumiroData.h"
#include "transport/ZumiroRequest.h"

namespace {

int KindValue(BleType kind) { return static_cast<int>(kind); }

} // namespace

// A static inside the function exists from its first use, so RegisterBike works before a facade
// has been made and during static initialisation.
std::map<BikeDevice::BikeType, FitnessDevice::BikeMaker>& FitnessDevice::Makers() {
    static std::map<BikeDevice::BikeType, BikeMaker> makers;
    return makers;
}

void FitnessDevice::RegisterBike(BikeDevice::BikeType kind, BikeMaker maker) { Makers()[kind] = std::move(maker); }

void FitnessDevice::Awake() {
    SingletonBehaviour::Awake();
    gameObject().DontDestroyOnLoad();
    // The scanner must exist before a bike is asked to scan: HalvoBike::Scan reaches it through
    // Instance and does nothing without one.
    BleTovin::Initialize();
}

void FitnessDevice::Start() {
    // Both subscriptions come before InitDevice, since a bike can fail within its Init call and
    // the fallback depends on hearing that.
    subscriptions.Add(BikeDevice::OnInit.Subscribe([this](bool isSuccess) { OnInit(isSuccess); }));
    subscriptions.Add(BikeDevice::OnStatus.Subscribe([this](const BikeDevice::Status& posted) { OnStatus(posted); }));
    InitDevice(BikeDevice::BikeType::Wexo);
}

void FitnessDevice::OnDestroy() {
    subscriptions.Clear();
    SingletonBehaviour::OnDestroy();
}

void FitnessDevice::InitDevice(BikeDevice::BikeType kind) {
    BikeDevice* bike = nullptr;
    if (kind == BikeDevice::BikeType::Wexo) {
        bike = &gameObject().AddComponent<WexoBike>();
    } else if (kind == BikeDevice::BikeType::Halvo) {
        auto maker = Makers().find(kind);
        bike = maker != Makers().end() ? &maker->second(gameObject()) : &gameObject().AddComponent<HalvoBike>();
    } else {
        // None ends here as well as Virtual, so a missing fallback still yields a bike.
        bike = &gameObject().AddComponent<VirtualBike>();
    }
    // Set before Init, because OnInit reads api: with the old bike still in it, a report made
    // during Init would start or replace the wrong one.
    api = Ref<BikeDevice>(bike);
    bike->Init();
}

void FitnessDevice::OnInit(bool isSuccess) {
    if (isSuccess) {
        if (api)
            api->start();
        return;
    }
    InitDevice(api ? api->FallbackBike() : BikeDevice::BikeType::None);
}

void FitnessDevice::OnStatus(const BikeDevice::Status& posted) { onCandence.Raise(posted.rpm); }

void FitnessDevice::OnRoleUpdate(const std::string& heightText, const std::string& weightText) {
    const int heightCm = TextHelpers::FirstNumber(heightText).value_or(0);
    const int weightKg = TextHelpers::FirstNumber(weightText).value_or(0);
    if (!api)
        return;
    api->SetHeight(heightCm);
    api->SetWeight(weightKg);
}

void FitnessDevice::Scan(BleType kind, long seconds) {
    Log::Info("蓝牙: Scan {} {}", KindValue(kind), seconds);
    if (api)
        api->Scan(kind, seconds);
}

void FitnessDevice::StopScan(BleType kind) {
    if (api)
        api->StopScan(kind);
}

void FitnessDevice::Connect(const std::string& name, const std::string& mac, BleType kind) {
    if (api)
        api->Connect(name, mac, kind);
}

void FitnessDevice::Play() {
    if (api)
        api->play();
}

void FitnessDevice::Pause() {
    if (api)
        api->pause();
}

void FitnessDevice::Resume() {
    if (api)
        api->resume();
}

void FitnessDevice::End() {
    if (api)
        api->end();
}

void FitnessDevice::GameStart(GameType type) {
    if (api)
        api->GameStart(type);
}

void FitnessDevice::GameEnd() {
    if (api)
        api->GameEnd();
}

void FitnessDevice::SetLoadInfo(float slope) {
    if (api)
        api->SetLoadInfo(slope);
}

void FitnessDevice::SetHeight(int heightCm) {
    if (api)
        api->SetHeight(heightCm);
}

void FitnessDevice::SetWeight(int weightKg) {
    if (api)
        api->SetWeight(weightKg);
}

void FitnessDevice::SetLoadLevel(int level, bool force) {
    if (!api)
        return;
    // HalvoBike drops a level equal to the stored one. If 2 is stored but the bike itself has
    // moved to 3, asking for 2 would do nothing; pulling the 3 first lets the 2 go out.
    if (force)
        api->CheckLoadLevel();
    api->SetLoadLevel(level);
}

void FitnessDevice::CheckLoadLevel() {
    if (api)
        api->CheckLoadLevel();
}

void FitnessDevice::LoadDeviceInfo(Completion completion) {
    const std::string unionId = DeviceUnionId();
    HttpUtility* http = HttpUtility::Instance();
    // Without an id or a client the completion runs at once, inside this call, and deviceType
    // stays as it was.
    if (unionId.empty() || !http) {
        if (completion)
            completion();
        return;
    }
    // The id comes from the host: encoded, it can only name one entry of the catalogue.
    const std::string path = ZumiroRequest::urlWexoDevice + TextHelpers::PercentEncode(unionId);
    // The facade can be destroyed before the reply comes; the callback then skips onHardware but
    // still runs the completion.
    Ref<FitnessDevice> self(this);
    // A reply the client cannot read ends the request without either callback; the look-up
    // then ends as a failed one, with no model.
    std::shared_ptr<ReplyWatch> watch = ReplyWatch::Make([completion] {
        Log::Warn("FitnessDevice: bike model look-up failed: the reply could not be read");
        if (completion)
            completion();
    });
    http->ZumiroGet<ZumiroData<Hardware>>(
        path, "", "", ContentType::FORM_DATA, {},
        [self, completion, watch](std::int64_t, const std::string&, const ZumiroData<Hardware>& reply, bool) {
            // Marked first, so that the watch does not run the completion a second time.
            watch->MarkAnswered();
            if (self)
                self->onHardware(reply);
            if (completion)
                completion();
        },
        [completion, watch](const std::string& error) {
            watch->MarkAnswered();
            Log::Warn("FitnessDevice: bike model look-up failed: {}", error);
            if (completion)
                completion();
        });
}

void FitnessDevice::onHardware(const ZumiroData<Hardware>& reply) {
    // An unsuccessful reply clears the model left by an earlier look-up.
    deviceType = reply.Success() ? reply.data.serial_no : std::string();
    // The model is the server's text: the log says only whether there is one.
    Log::Info("FitnessDevice: bike model {}", deviceType.empty() ? "unknown" : "known");
}
