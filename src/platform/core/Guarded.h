#pragma once

#include <functional>
#include <tuple>
#include <utility>

#include "platform/core/Ref.h"

// The one way to hand out a callback that may outlive its owner (a scene object): the callable
// calls the owner's method while the owner lives and does nothing once it is gone. Leading
// arguments are bound by value; the callback's own arguments follow them.
//   http.Get(path, Guarded(this, &Main::onVersion));
//   loader.Load(name, Guarded(this, &Main::onLoaded, name));
template<typename T, typename Method, typename... Bound> auto Guarded(T* owner, Method method, Bound... bound) {
    return [owner = Ref<T>(owner), method, bound = std::make_tuple(std::move(bound)...)](auto&&... args) {
        T* live = owner.Get();
        if (!live)
            return;
        std::apply(
            [&](const auto&... leading) {
                std::invoke(method, *live, leading..., std::forward<decltype(args)>(args)...);
            },
            bound);
    };
}
