#include "ui/BannerAd.h"

#include "platform/ui/Image.h"
#include "platform/ui/ViewBinder.h"
#include "server/SmallConfigs.h"

void BannerAd::UpdateView(const std::any& data) {
    // Adverts hold their picture's use and cannot be copied: pages get the store's own records.
    const auto* ad = std::any_cast<const Configs::Ad*>(&data);
    Image* picture = graphic.Get();
    if (ad && *ad && picture)
        picture->SetSprite((*ad)->Sprite());
}

void BannerAd::BindFields(ViewBinder& binder) {
    BannerItem::BindFields(binder);
    binder.Bind("graphic", graphic);
}
