#pragma once

#include <string>

// Settings of the maker's edition, from the manifest entries of the build (test builds set them):
// the test phone number that the phone check also accepts, the verification code of the
// unattended test sign-in, and whether start-up signs in so instead of by hand. The application
// key and the agreement host are read by ZumiroSDK.
struct MakerSettings {
    static constexpr const char* TEST_PHONE_ENTRY = "zumiro_test_phone";
    static constexpr const char* TEST_CODE_ENTRY = "zumiro_test_captcha";
    static constexpr const char* TEST_LOGIN_ENTRY = "zumiro_test_login";
    static constexpr std::size_t TEST_DIGITS = 4;

    // The configured 4-digit number, empty when none or of another form.
    static std::string TestPhone();
    // The configured 4-digit code, empty when none or of another form.
    static std::string TestCode();
    static bool IsTestLogin();
    // True for exactly TEST_DIGITS decimal digits.
    static bool IsTestForm(const std::string& text);
};
