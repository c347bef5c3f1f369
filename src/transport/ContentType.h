#pragma once

// The two content types of API requests.
struct ContentType {
    static constexpr const char* JSON = "application/json";
    static constexpr const char* FORM_DATA = "application/x-www-form-urlencoded";
};
