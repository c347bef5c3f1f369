/*
 * Replaces the link markup in a label with coloured text and keeps the markup, so that a later
 * press can open the page it names. Show fills links, LinkTo finds one by its target and Open
 * reads the target out of it again, all with the same pattern.
 */
#include "shell/AgreementLinks.h"

#include <regex>

#include "devices/WebView.h"
#include "platform/ui/Text.h"
#include "server/ZumiroSDK.h"

namespace {

const std::regex& LinkPattern() {
    static const std::regex pattern(AgreementLinks::LINK_PATTERN);
    return pattern;
}

} // namespace

void AgreementLinks::Show(Text& label) {
    const std::string source = label.text();
    links.clear();
    std::string shown;
    // Marks the end of the previous link: each pass copies the plain text from here to the next
    // match, then the link's inner text in colour. A label already converted has no markup left,
    // so a second Show on it empties links and leaves the text alone.
    auto last = source.cbegin();
    for (std::sregex_iterator it(source.begin(), source.end(), LinkPattern()), end; it != end; ++it) {
        links.push_back(it->str(0));
        shown.append(last, source.cbegin() + it->position(0));
        shown += std::string("<color=") + LINK_COLOR + ">" + it->str(2) + "</color>";
        last = source.cbegin() + it->position(0) + it->length(0);
    }
    if (links.empty())
        return;
    shown.append(last, source.cend());
    label.SetText(shown);
}

std::string AgreementLinks::LinkTo(const std::string& target) const {
    for (const std::string& link : links) {
        std::smatch match;
        if (std::regex_search(link, match, LinkPattern()) && match.str(1) == target)
            return link;
    }
    return {};
}

// Text without a link, such as LinkTo's empty result, opens nothing, and neither does an unknown
// target. The flag turns away a call made while another is still being handled.
void AgreementLinks::Open(const std::string& linkText) {
    if (!hrefClick)
        return;
    hrefClick = false;
    std::smatch match;
    if (std::regex_search(linkText, match, LinkPattern())) {
        const std::string target = match.str(1);
        if (target == "privacy")
            WebView::Show(PRIVACY_TITLE, ZumiroSDK::AgreementPage(ZumiroSDK::PRIVACY_PAGE));
        else if (target == "policy")
            WebView::Show(POLICY_TITLE, ZumiroSDK::AgreementPage(ZumiroSDK::USER_PAGE));
    }
    hrefClick = true;
}
