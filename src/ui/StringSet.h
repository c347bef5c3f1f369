#pragma once

#include <string>

#include "ui/DataSet.h"

// A data source of plain texts; a template may give them as "dataSet".
class StringSet : public DataSet<std::string> {
public:
    std::string GetName(int idx, bool loop) const override;
    int GetIndex(const std::any& val) const override;

    void BindFields(ViewBinder& binder) override;
};
