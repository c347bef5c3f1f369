#pragma once

#include <string>
#include <vector>

class Text;

// The links of an agreement label, written "<a href=target>text</a>": shown in the link colour,
// kept for the link step, which opens the privacy page ("privacy") or the user agreement
// ("policy") in the in-app web view. Held by the screen whose label it is.
class AgreementLinks {
public:
    static constexpr const char* LINK_PATTERN = "<a href=([^>\\n\\s]+)>(.*?)(</a>)";
    static constexpr const char* LINK_COLOR = "#33ECC2"; // (0.2, 0.9254902, 0.7607843)
    static constexpr const char* PRIVACY_TITLE = "隐私协议";
    static constexpr const char* POLICY_TITLE = "用户协议";

    // Keeps the label's link markup and shows each link's text in the link colour.
    void Show(Text& label);
    // The label's link to that target, empty when it has none.
    std::string LinkTo(const std::string& target) const;
    // The link step: the clicked link's text, its target in the pattern's first group.
    void Open(const std::string& linkText);

private:
    std::vector<std::string> links; // the link markup of the label, in order
    bool hrefClick = true;          // false while a link is being handled
};
