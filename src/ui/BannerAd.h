#pragma once

#include "platform/core/Ref.h"
#include "ui/BannerItem.h"

class Image;

// The home screen's advert page: it shows the picture of a Configs::Ad record.
class BannerAd final : public BannerItem {
public:
    Ref<Image> graphic;

    void onClick() override {}
    void UpdateView(const std::any& data) override;

    void BindFields(ViewBinder& binder) override;
};
