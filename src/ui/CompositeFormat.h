#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Fills format texts of the form the screens are given ("正在检查更新 {0:0.00}%",
// "下载资源中：{0}/{1}", "{0:00}:{1:00}:{2:00}"): {n} is argument n in its own text form,
// {n:0.00} a number with that many decimals, {n:00} a whole number padded with zeros.
// A placeholder without its argument is shown as it stands.
namespace CompositeFormat {

using Argument = std::variant<double, std::string>;

std::string Format(std::string_view format, const std::vector<Argument>& arguments);

} // namespace CompositeFormat
