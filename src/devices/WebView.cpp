/*
 * Writes the requested title and address to the debug log only.
 */
#include "devices/WebView.h"

#include "platform/log/Log.h"

void WebView::Show(const std::string& title, const std::string& url) {
    Log::Debug("WebView {} {}: no web view in this edition", title, url);
}
