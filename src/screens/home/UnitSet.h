#pragma once

#include <any>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "ui/IDataSet.h"

namespace Configs {
class UnitConfig;
}

// The unit list's source: every unit of the configuration store of one game type, read afresh on
// each access. Items are `const Configs::UnitConfig*`, valid for the call only.
class UnitSet final : public IDataSet {
public:
    GameType gameType = GameType::Course; // set by the template

    std::vector<const Configs::UnitConfig*> units() const;

    std::any GetData(int idx, bool loop) const override;
    int GetID(int idx, bool loop) const override;
    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;
    int Count() const override;
    void BindFields(ViewBinder& binder) override;
};
