/*
 * Opens a field scope labelled with the table, as in "config table shops".
 */
#include "base/ConfigJson.h"

#include <utility>

namespace Configs {

DecodeScope::DecodeScope(std::string table) : scope("config table " + std::move(table)) {}

} // namespace Configs
