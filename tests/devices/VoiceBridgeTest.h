/*
 * Fixture that fills the static links of both bridges on construction and empties them on
 * destruction. Token requests go to the test's data hub and permission requests to the application
 * object, whose results return through a subscription, so a derived test can start a bridge
 * without further wiring.
 */
#pragma once

#include <utility>

#include "DeviceTest.h"
#include "devices/ALiNuiSDK.h"
#include "devices/ALiRTCSDK.h"
#include "platform/core/GameObject.h"
#include "server/DataHubTest.h"
#include "shell/MyApplication.h"

// The speech and voice bridges wired as the application wires them: credentials from the data
// hub against the in-process stand-in, permissions through the application object and the
// simulated activity.
class VoiceBridgeTest : public DeviceTestOn<DataHubTest> {
protected:
    VoiceBridgeTest() {
        Android();
        GameObject::Create("Application").AddComponent<MyApplication>();
        ALiNuiSDK::tokenSource = [this](ALiNuiSDK::TokenAnswer answer) { hub->GetALiNuiSDKToken(std::move(answer)); };
        ALiRTCSDK::links = {
            .requestPermission = &MyApplication::RequestPermission,
            .permissionAnswers =
                [](ALiRTCSDK::PermissionAnswer answer) {
                    // Hands the subscription back to the bridge, which thereby decides how long it
                    // listens. The inner callback passes on plain fields, so the bridge needs no
                    // knowledge of the application's Permission type.
                    return MyApplication::onPermissionResult.Subscribe(
                        [answer](const MyApplication::Permission& permission) {
                            answer(permission.permission, permission.grantResult, permission.requestCode);
                        });
                },
            .tokenSource =
                [this](const std::string& channel, const std::string& userName, ALiRTCSDK::TokenAnswer answer) {
                    hub->GetALiRTCSDKToken(channel, userName, std::move(answer));
                },
        };
    }
    // The links are static and outlive the fixture, while the token callbacks hold its this
    // pointer. Left in place, they would reach a destroyed hub in the next test.
    ~VoiceBridgeTest() override {
        ALiNuiSDK::tokenSource = {};
        ALiRTCSDK::links = {};
    }

    static constexpr const char* SPEECH_PATH = "/voiceChat/getVoiceToken";
    static constexpr const char* VOICE_PATH = "/voiceChat/getAuthInfo";
};
