#pragma once

#include <string>

// The in-app web page. This edition shows no web view: the agreement screens call it and
// nothing opens.
class WebView {
public:
    static void Show(const std::string& title, const std::string& url);
};
