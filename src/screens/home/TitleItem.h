#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Image;
class ViewBinder;

// One owned title of the title editor: its badge. Made from the editor's item template.
class TitleItem final : public Component {
public:
    Ref<Image> img_title;

    // The badge of the title's configuration; none when the id has none.
    void SetData(std::int32_t titleId);
    void BindFields(ViewBinder& binder);
};
